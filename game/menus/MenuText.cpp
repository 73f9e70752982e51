/*
 * Builds the panels' strings by filling numbered placeholders and rounding numbers to whole ones.
 */
#include "game/menus/MenuText.h"

#include <cmath>

#include "engine/core/Format.h"

namespace frostrail {

// Copies the pattern in one pass from left to right. Inserted text is not scanned again, so an
// argument that itself holds "{0}" stays as it is.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args) {
  std::string out;
  out.reserve(pattern.size());
  std::size_t i = 0;
  while (i < pattern.size()) {
    if (pattern[i] == '{') {
      std::size_t close = pattern.find('}', i + 1);
      if (close != std::string_view::npos && close > i + 1) {
        std::string_view digits = pattern.substr(i + 1, close - i - 1);
        // At most three digits, so std::stoul below cannot overflow; "{1000}" is copied as
        // written.
        bool numeric = digits.size() <= 3;
        for (char c : digits) numeric = numeric && c >= '0' && c <= '9';
        if (numeric) {
          std::size_t index = static_cast<std::size_t>(std::stoul(std::string(digits)));
          if (index < args.size()) {
            out += args[index];
            i = close + 1;
            continue;
          }
        }
      }
    }
    out += pattern[i++];
  }
  return out;
}

std::string FormatWhole(double value) {
  if (!std::isfinite(value)) return "0";
  return engine::FormatFixed(std::round(value), 0);
}

}  // namespace frostrail
