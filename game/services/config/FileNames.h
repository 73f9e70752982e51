#pragma once
// Names that come from outside documents and become file names.
#include <string>

namespace frostrail {

// [A-Za-z0-9._-], 1..64 characters, no leading dot: a name that stays a file
// name inside its folder.
bool IsPlainFileName(const std::string& name);

}  // namespace frostrail
