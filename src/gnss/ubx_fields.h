// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Little-endian fields of a UBX payload, assembled byte by byte so that no
// read is ever unaligned.

#include <cstddef>
#include <cstdint>

namespace gpsdo::gnss {

inline std::uint8_t readU8(const std::uint8_t* payload, std::size_t offset) {
  return payload[offset];
}

inline std::int8_t readI8(const std::uint8_t* payload, std::size_t offset) {
  return static_cast<std::int8_t>(payload[offset]);
}

inline std::uint16_t readU16(const std::uint8_t* payload, std::size_t offset) {
  return static_cast<std::uint16_t>(payload[offset] | (payload[offset + 1] << 8));
}

inline std::int32_t readI32(const std::uint8_t* payload, std::size_t offset) {
  const std::uint32_t value = static_cast<std::uint32_t>(payload[offset]) |
                              (static_cast<std::uint32_t>(payload[offset + 1]) << 8) |
                              (static_cast<std::uint32_t>(payload[offset + 2]) << 16) |
                              (static_cast<std::uint32_t>(payload[offset + 3]) << 24);
  return static_cast<std::int32_t>(value);  // two's complement, defined since C++20
}

}  // namespace gpsdo::gnss
