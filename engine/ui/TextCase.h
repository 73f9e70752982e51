#pragma once
// Locale-aware upper-casing of UTF-8 text (ICU's full case mapping: German ß
// becomes SS, Turkish i keeps its dot, scripts without case stay as they are).
#include <string>
#include <string_view>

namespace engine {

// `locale` is an ICU locale id such as "de" or "ru"; an empty id is the root
// locale. Text that is not valid UTF-8 comes back with U+FFFD in place of
// the bad bytes.
std::string UpperCaseUtf8(std::string_view utf8, const char* locale);

}  // namespace engine
