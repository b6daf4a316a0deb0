// SPDX-License-Identifier: BSD-3-Clause
#include "device/decimal_number.h"

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <limits>

namespace gpsdo::device {
namespace {

// Exponents beyond this are saturated: no frequency text comes near them, and
// the sum with the digit count can then never overflow.
constexpr long long kExponentLimit = 1'000'000;

bool isDigit(char c) {
  return c >= '0' && c <= '9';
}

std::string_view trimSpaces(std::string_view text) {
  const auto first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  const auto last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

// Consumes a leading '+' or '-'; true when it was '-'.
bool takeSign(std::string_view& text) {
  if (text.empty() || (text.front() != '+' && text.front() != '-')) return false;
  const bool negative = text.front() == '-';
  text.remove_prefix(1);
  return negative;
}

// Appends the leading digits of text to digits and consumes them; their count.
std::size_t takeDigits(std::string_view& text, std::string& digits) {
  std::size_t count = 0;
  while (count < text.size() && isDigit(text[count])) ++count;
  digits.append(text.substr(0, count));
  text.remove_prefix(count);
  return count;
}

// "e" or "E", an optional sign and at least one digit; false when malformed.
bool takeExponent(std::string_view& text, long long& exponent) {
  exponent = 0;
  if (text.empty() || (text.front() != 'e' && text.front() != 'E')) return true;
  text.remove_prefix(1);
  const bool negative = takeSign(text);
  std::size_t count = 0;
  for (; count < text.size() && isDigit(text[count]); ++count) {
    exponent = std::min(exponent * 10 + (text[count] - '0'), kExponentLimit);
  }
  text.remove_prefix(count);
  if (negative) exponent = -exponent;
  return count > 0;
}

// Strips leading and trailing zeros; trailing ones move into the exponent.
void normalise(std::string& digits, long long& exponent) {
  const auto last = digits.find_last_not_of('0');
  if (last == std::string::npos) {
    digits.clear();
    exponent = 0;
    return;
  }
  exponent += static_cast<long long>(digits.size() - 1 - last);
  digits.erase(last + 1);
  digits.erase(0, digits.find_first_not_of('0'));
}

int clampToInt(long long value) {
  constexpr long long kLimit = std::numeric_limits<int>::max() / 2;
  return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

constexpr double kLowestFrequency = 0.9;
constexpr double kFrequencyBound = 1600000001;

// The nearest double (strtod rounds correctly); out of its range, an infinity
// or a value near zero, both far outside the frequency range. No decimal
// point is written, so the C locale's separator does not matter.
double nearestDouble(const ExactDecimal& d) {
  if (d.digits.empty()) return 0;
  const std::string text = (d.negative ? "-" : "") + d.digits + "e" + std::to_string(d.exponent);
  return std::strtod(text.c_str(), nullptr);
}

}  // namespace

std::optional<ExactDecimal> parseDecimal(std::string_view text, char decimalSeparator) {
  text = trimSpaces(text);
  ExactDecimal result;
  result.negative = takeSign(text);
  takeDigits(text, result.digits);
  std::size_t fractionDigits = 0;
  if (!text.empty() && text.front() == decimalSeparator) {
    text.remove_prefix(1);
    fractionDigits = takeDigits(text, result.digits);
  }
  if (result.digits.empty()) return std::nullopt;
  long long exponent = 0;
  if (!takeExponent(text, exponent) || !text.empty()) return std::nullopt;
  exponent -= static_cast<long long>(fractionDigits);
  normalise(result.digits, exponent);
  result.exponent = clampToInt(exponent);
  if (result.digits.empty()) result.negative = false;
  return result;
}

bool isAcceptableFrequency(std::string_view text, char decimalSeparator) {
  const auto value = parseDecimal(text, decimalSeparator);
  if (!value) return false;
  const double frequency = nearestDouble(*value);
  return frequency >= kLowestFrequency && frequency < kFrequencyBound;
}

}  // namespace gpsdo::device
