// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Number-to-text conversions of the window, in the user's decimal notation.

#include <cmath>
#include <string>

namespace gpsdo::ui {

// The decimal separator of the user's regional settings, injected.
struct NumberLocale {
  char decimalSeparator = '.';
};

// Nearest whole number, ties to even (the default floating-point rounding mode).
inline double roundHalfEven(double value) {
  return std::nearbyint(value);
}

// Display pattern "0", "0.00", "0.000000": that many decimals, rounded.
std::string formatFixed(double value, int decimals, const NumberLocale& locale);

// Display pattern "00": at least two digits with a leading zero.
std::string formatTwoDigits(int value);

// The general number form: up to 15 significant digits, no trailing zeros, no
// thousands separators; exponent notation only far from 1 (as "1E-07").
std::string formatGeneral(double value, const NumberLocale& locale);

// The general number form, but never with an exponent: tiny values in plain decimal.
std::string formatGeneralPlain(double value, const NumberLocale& locale);

}  // namespace gpsdo::ui
