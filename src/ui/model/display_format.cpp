// SPDX-License-Identifier: BSD-3-Clause
#include "ui/model/display_format.h"

#include <cctype>
#include <charconv>
#include <cstdio>

namespace gpsdo::ui {
namespace {

// Text without a point, such as a whole number, passes unchanged.
std::string withSeparator(std::string text, const NumberLocale& locale) {
  for (char& c : text) {
    if (c == '.') c = locale.decimalSeparator;
  }
  return text;
}

// "-0", "-0.00": a value that rounds to zero carries no sign.
void dropNegativeZero(std::string& text) {
  if (text.empty() || text[0] != '-') return;
  // "-0.00" holds nothing but these characters and becomes "0.00"; "-0.01" keeps its sign because
  // of the 1.
  if (text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
}

void stripTrailingZeros(std::string& text) {
  // Without a point the zeros count: "100" must stay, while "2.500" becomes "2.5" and "3.000"
  // becomes "3".
  if (text.find('.') == std::string::npos) return;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
}

constexpr int kGeneralDigits = 15;
// Room for the widest fixed form of a double with the decimals we ask for.
constexpr std::size_t kNumberBuffer = 400;

// Written with a decimal point whatever the C library's locale is: the user's
// separator is put in afterwards.
std::string toText(double value, std::chars_format format, int precision) {
  // The largest double has 309 digits before the point; with sign and point that leaves room for
  // 89 decimals.
  char buffer[kNumberBuffer];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value, format, precision);
  // A number that does not fit gives empty text, which the helpers above accept.
  if (error != std::errc()) return {};
  return std::string(buffer, end);
}

}  // namespace

std::string formatFixed(double value, int decimals, const NumberLocale& locale) {
  std::string text = toText(value, std::chars_format::fixed, decimals);
  dropNegativeZero(text);
  return withSeparator(std::move(text), locale);
}

std::string formatTwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::string formatGeneral(double value, const NumberLocale& locale) {
  std::string text = toText(value, std::chars_format::general, kGeneralDigits);
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  const auto e = text.find('E');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    // Only the mantissa is stripped: on the whole of "1.5E+20" the exponent would lose its zero.
    stripTrailingZeros(mantissa);
    text = mantissa + text.substr(e);
  }
  return withSeparator(std::move(text), locale);
}

std::string formatGeneralPlain(double value, const NumberLocale& locale) {
  // The logarithm below has no finite result for these values, and converting that to int would be
  // undefined.
  if (value == 0 || !std::isfinite(value)) return formatGeneral(value, locale);
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  // Decimals are chosen to give 15 significant digits: 0.00123 has exponent -3 and gets 17
  // decimals, 10000000 has exponent 7 and gets 7. From exponent 14 up none are left to show.
  const int decimals = exponent >= kGeneralDigits - 1 ? 0 : kGeneralDigits - 1 - exponent;
  std::string text = toText(value, std::chars_format::fixed, decimals);
  stripTrailingZeros(text);
  dropNegativeZero(text);
  return withSeparator(std::move(text), locale);
}

}  // namespace gpsdo::ui
