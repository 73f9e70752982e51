/*
 * Decodes the UTF-8 into ICU's string type, upper-cases it whole and encodes it again, so the
 * result may differ in length.
 */
#include "engine/ui/TextCase.h"

#include <unicode/locid.h>
#include <unicode/unistr.h>

namespace engine {

std::string UpperCaseUtf8(std::string_view utf8, const char* locale) {
  icu::UnicodeString text = icu::UnicodeString::fromUTF8(icu::StringPiece(utf8.data(), static_cast<int32_t>(utf8.size())));
  text.toUpper(icu::Locale(locale ? locale : ""));
  std::string out;
  text.toUTF8String(out);
  return out;
}

}  // namespace engine
