// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The one exact decimal parser behind the frequency field: it decides what
// the range check accepts and what the frequency encoder encodes. The
// encoding never passes through binary floating point.
//
// Accepted notation: optional surrounding spaces, an optional sign, digits
// with an optional fraction after the user's decimal separator (at least one
// digit in all), and an optional exponent ("e" or "E", optional sign, digits),
// such as 10e6 or 1.5E-3.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gpsdo::device {

// value = (negative ? -1 : 1) × digits × 10^exponent, exactly.
struct ExactDecimal {
  bool negative = false;
  std::string digits;  // significant digits without leading or trailing zeros; empty for 0
  int exponent = 0;
};

// Parses text in the user's notation; nullopt when it is not a number.
std::optional<ExactDecimal> parseDecimal(std::string_view text, char decimalSeparator);

// The frequency field's range check: a number whose nearest double lies from
// 0.9 up to, not including, 1600000001. A text within half a unit of the last
// place below that bound is refused, so no accepted text carries into it when
// encoded.
bool isAcceptableFrequency(std::string_view text, char decimalSeparator);

}  // namespace gpsdo::device
