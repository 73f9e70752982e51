#pragma once
// Number text that reads and writes the same under any locale ("0.00").
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Fixed-point text with `decimals` digits after a '.' (decimals 0: a whole number).
std::string FormatFixed(double value, int decimals);
// Shortest text that parses back to the same float.
std::string FormatShortest(double value);
// Parses a whole string as a number ('.' decimal point, optional sign and exponent).
std::optional<double> ParseNumber(std::string_view text);
std::optional<long long> ParseInteger(std::string_view text);

}  // namespace engine
