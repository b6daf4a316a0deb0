// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The exact value that a device's frequency words stand for, in decimal, and
// exact differences between decimal texts, so that a user sees what the device
// really produces (10.1 Hz is stored as 10.1000000000931322574615478515625 Hz).

#include <optional>
#include <string>
#include <string_view>

#include "device/feature_protocol.h"

namespace gpsdo::device {

// I + F / 2^32 written out exactly, with a point and no trailing zeros
// (at most 32 decimals, since 2^-32 = 5^32 / 10^32).
std::string exactFrequencyText(const FrequencyWords& words);

// The shortest decimal text that encodes to these words again (at most ten
// decimals suffice, at 2^-32 Hz resolution): 0.9 for the words of 0.9 Hz,
// whose exact value lies below 0.9.
std::string shortestFrequencyText(const FrequencyWords& words);

// a − b exactly, as plain decimal text with a point ("0", "-0.25",
// "0.0000000000931322574615478515625"); nullopt when either is not a number.
std::optional<std::string> exactDifference(std::string_view a, std::string_view b);

}  // namespace gpsdo::device
