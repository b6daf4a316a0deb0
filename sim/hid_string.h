// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A device string as a HID string query returns it: UTF-16LE code units.

#include <cstdint>
#include <span>
#include <string>

namespace gpsdo::sim {

// Writes text (UTF-8) as UTF-16LE into buffer, as many whole units as fit,
// followed by a zero unit when there is room for one.
void writeHidString(const std::string& text, std::span<std::uint8_t> buffer);

}  // namespace gpsdo::sim
