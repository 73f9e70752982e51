/*
 * Tests a name's length and first character, then each character against a fixed ASCII list.
 */
#include "game/services/config/FileNames.h"

namespace frostrail {

bool IsPlainFileName(const std::string& name) {
  // The empty check must come before name[0]; the dot rule also turns away "." and "..".
  if (name.empty() || name.size() > 64 || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

}  // namespace frostrail
