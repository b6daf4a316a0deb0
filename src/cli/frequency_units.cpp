// SPDX-License-Identifier: BSD-3-Clause
#include "cli/frequency_units.h"

#include <array>
#include <cctype>

#include "device/decimal_number.h"

namespace gpsdo::cli {
namespace {

struct Unit {
  const char* name;  // lower case
  int exponent;
};
// Longest first, so that "khz" is not taken for "hz".
constexpr std::array<Unit, 4> kUnits{{{"khz", 3}, {"mhz", 6}, {"ghz", 9}, {"hz", 0}}};

// Beyond these a plain decimal would be long, and far out of range anyway.
constexpr int kPlainExponentLow = -40;
constexpr int kPlainExponentHigh = 20;

bool endsWithFolded(std::string_view text, std::string_view suffix) {
  if (text.size() < suffix.size()) return false;
  const std::string_view end = text.substr(text.size() - suffix.size());
  for (std::size_t i = 0; i < suffix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(end[i])) != suffix[i]) return false;
  }
  return true;
}

// Takes the unit off the end; its power of ten.
int takeUnit(std::string_view& text) {
  for (const Unit& unit : kUnits) {
    if (!endsWithFolded(text, unit.name)) continue;
    text.remove_suffix(std::char_traits<char>::length(unit.name));
    return unit.exponent;
  }
  return 0;
}

std::string decimalText(const device::ExactDecimal& d) {
  if (d.digits.empty()) return "0";
  const std::string sign = d.negative ? "-" : "";
  if (d.exponent < kPlainExponentLow || d.exponent > kPlainExponentHigh) {
    return sign + d.digits + "e" + std::to_string(d.exponent);
  }
  if (d.exponent >= 0)
    return sign + d.digits + std::string(static_cast<std::size_t>(d.exponent), '0');
  const auto fraction = static_cast<std::size_t>(-d.exponent);
  if (fraction < d.digits.size()) {
    const std::size_t point = d.digits.size() - fraction;
    return sign + d.digits.substr(0, point) + "." + d.digits.substr(point);
  }
  return sign + "0." + std::string(fraction - d.digits.size(), '0') + d.digits;
}

}  // namespace

std::optional<std::string> hertzText(std::string_view typed) {
  std::string_view number = typed.substr(0, typed.find_last_not_of(' ') + 1);
  const int unitExponent = takeUnit(number);
  // The number's own spaces, leading and before the unit, are the parser's.
  auto value = device::parseDecimal(number, '.');
  if (!value) return std::nullopt;
  value->exponent += unitExponent;
  return decimalText(*value);
}

}  // namespace gpsdo::cli
