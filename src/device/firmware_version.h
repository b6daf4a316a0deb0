// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The firmware version a device's USB release number stands for.

#include <cstdint>

namespace gpsdo::device {

struct FirmwareVersion {
  std::int16_t major = 0;  // high byte, as a signed byte
  std::int16_t minor = 0;  // low byte, 0 to 255
};

// major = floor(v / 256) and minor = v - 256 × major, v read as signed 16-bit.
constexpr FirmwareVersion firmwareVersionOf(std::uint16_t releaseNumber) {
  const auto version = static_cast<std::int16_t>(releaseNumber);
  const auto major = static_cast<std::int16_t>(version >> 8);  // floor division by 256
  return {major, static_cast<std::int16_t>(version - 256 * major)};
}

}  // namespace gpsdo::device
