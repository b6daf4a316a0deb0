#include "ui/model/display_format.h"

#include <cstdio>
#include <cstdlib>

namespace gpsdo::ui {
namespace {

std::string withSeparator(std::string text, const NumberLocale& locale) {
  for (char& c : text) {
    if (c == '.') c = locale.decimalSeparator;
  }
  return text;
}

// "-0", "-0.00": a value that rounds to zero carries no sign.
void dropNegativeZero(std::string& text) {
  if (text.empty() || text[0] != '-') return;
  if (text.find_first_not_of("-0.") == std::string::npos) text.erase(0, 1);
}

void stripTrailingZeros(std::string& text) {
  if (text.find('.') == std::string::npos) return;
  while (!text.empty() && text.back() == '0') text.pop_back();
  if (!text.empty() && text.back() == '.') text.pop_back();
}

}  // namespace

std::string formatFixed(double value, int decimals, const NumberLocale& locale) {
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text(buffer);
  dropNegativeZero(text);
  return withSeparator(std::move(text), locale);
}

std::string formatTwoDigits(int value) {
  char buffer[16];
  std::snprintf(buffer, sizeof buffer, "%02d", value);
  return buffer;
}

std::string formatGeneral(double value, const NumberLocale& locale) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.15G", value);
  std::string text(buffer);
  const auto e = text.find('E');
  if (e != std::string::npos) {
    std::string mantissa = text.substr(0, e);
    stripTrailingZeros(mantissa);
    text = mantissa + text.substr(e);
  }
  return withSeparator(std::move(text), locale);
}

std::string formatGeneralPlain(double value, const NumberLocale& locale) {
  if (value == 0 || !std::isfinite(value)) return formatGeneral(value, locale);
  const int exponent = static_cast<int>(std::floor(std::log10(std::fabs(value))));
  const int decimals = exponent >= 14 ? 0 : 14 - exponent;
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  std::string text(buffer);
  stripTrailingZeros(text);
  dropNegativeZero(text);
  return withSeparator(std::move(text), locale);
}

}  // namespace gpsdo::ui
