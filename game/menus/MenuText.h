#pragma once
// Text helpers of the menus and the shop: numbered placeholders and whole
// numbers as the panels show them.
#include <string>
#include <string_view>
#include <vector>

namespace frostrail {

// Fills "{0}", "{1}", ... with `args`; a placeholder with no argument (or any
// other braces) stays as written.
std::string FormatText(std::string_view pattern, const std::vector<std::string>& args);

// A value as a whole number, halves rounded away from zero ("55.5" -> "56",
// "-0.5" -> "-1"); a non-finite value shows "0".
std::string FormatWhole(double value);

}  // namespace frostrail
