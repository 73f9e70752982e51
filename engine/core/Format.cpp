/*
 * Converts numbers to text and back with std::to_chars and std::from_chars, which ignore the
 * locale. The formatters write a non-finite value as zero, while the parsers take the whole
 * trimmed string or return nothing.
 */
#include "engine/core/Format.h"

#include <charconv>
#include <cmath>
#include <system_error>

namespace engine {

std::string FormatFixed(double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals < 0 ? 0 : decimals);
  if (res.ec != std::errc{}) return "0";
  std::string s(buf, res.ptr);
  // Rounding can leave a sign with no digits behind it: -0.004 with 2 decimals gives "-0.00",
  // which becomes "0.00". "-0.50" contains a 5, so it keeps its minus.
  if (s == "-0" || s.rfind("-0.", 0) == 0) {
    // "-0.00" reads oddly and round-trips to 0 anyway.
    bool allZero = s.find_first_not_of("-0.") == std::string::npos;
    if (allZero) s.erase(0, 1);
  }
  return s;
}

std::string FormatShortest(double value) {
  if (!std::isfinite(value)) value = 0;
  char buf[64];
  auto res = std::to_chars(buf, buf + sizeof buf, value);
  return res.ec == std::errc{} ? std::string(buf, res.ptr) : std::string("0");
}

namespace {
std::string_view Trim(std::string_view t) {
  while (!t.empty() && (t.front() == ' ' || t.front() == '\t' || t.front() == '\n' || t.front() == '\r')) t.remove_prefix(1);
  while (!t.empty() && (t.back() == ' ' || t.back() == '\t' || t.back() == '\n' || t.back() == '\r')) t.remove_suffix(1);
  return t;
}
}  // namespace

std::optional<double> ParseNumber(std::string_view text) {
  text = Trim(text);
  // from_chars does not accept a leading '+', so it is removed here. Without the check for '-',
  // the rest of "+-5" would parse as -5.
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;  // "+-5"
  }
  if (text.empty()) return std::nullopt;
  double v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // Stopping before the end means trailing text, so "12px" is refused; 1e999 is out of range and
  // fails through ec.
  if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return std::nullopt;
  // from_chars also reads "inf" and "nan", which must not reach the caller.
  if (!std::isfinite(v)) return std::nullopt;
  return v;
}

// "1.5" is refused because parsing stops at the '.', and a value too large for long long is
// refused through ec.
std::optional<long long> ParseInteger(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') {
    text.remove_prefix(1);
    if (!text.empty() && text.front() == '-') return std::nullopt;
  }
  if (text.empty()) return std::nullopt;
  long long v = 0;
  auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec != std::errc{} || res.ptr != text.data() + text.size()) return std::nullopt;
  return v;
}

}  // namespace engine
