// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A frequency as a user types it on the command line: hertz as a number
// (10000000, 1e7, 10.5), or with a unit Hz, kHz, MHz or GHz, in any case,
// with or without a space (10MHz, 10 kHz, 2.5GHz). The window's field takes
// numbers only, so the unit is applied exactly, to the decimal text.

#include <optional>
#include <string>
#include <string_view>

namespace gpsdo::cli {

// The forms above, for error messages.
inline constexpr const char* kFrequencyForms =
    "hertz as a number (10000000, 1e7, 10.5) or with a unit Hz, kHz, MHz or GHz "
    "(10MHz, 10 kHz)";

// The same frequency in hertz as a decimal number with a point ("10MHz" ->
// "10000000", "2.5 kHz" -> "2500"); nullopt when the text is none of the forms.
// Whether it is in range is the window's check, on the result.
std::optional<std::string> hertzText(std::string_view typed);

}  // namespace gpsdo::cli
