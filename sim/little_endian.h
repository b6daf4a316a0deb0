// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Little-endian stores and loads into byte buffers, byte by byte.

#include <cstddef>
#include <cstdint>
#include <span>

namespace gpsdo::sim {

// Stores and loads integers with the least significant byte first, by shifts, so the result does
// not depend on the host's byte order. Signed values go through the unsigned functions. The caller
// must make sure that the whole value lies inside the span.
inline void putU8(std::span<std::uint8_t> out, std::size_t offset, std::uint8_t value) {
  out[offset] = value;
}

inline void putU16(std::span<std::uint8_t> out, std::size_t offset, std::uint16_t value) {
  out[offset] = static_cast<std::uint8_t>(value);
  out[offset + 1] = static_cast<std::uint8_t>(value >> 8);
}

inline void putU32(std::span<std::uint8_t> out, std::size_t offset, std::uint32_t value) {
  for (std::size_t i = 0; i < 4; ++i) {
    out[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
  }
}

inline void putI16(std::span<std::uint8_t> out, std::size_t offset, std::int16_t value) {
  putU16(out, offset, static_cast<std::uint16_t>(value));
}

inline void putI32(std::span<std::uint8_t> out, std::size_t offset, std::int32_t value) {
  putU32(out, offset, static_cast<std::uint32_t>(value));
}

inline std::uint32_t getU32(std::span<const std::uint8_t> in, std::size_t offset) {
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    // The cast comes before the shift because a byte promotes to int, whose sign bit a shift by 24
    // could reach. Bytes 80 96 98 00 give 0x00989680.
    value |= static_cast<std::uint32_t>(in[offset + i]) << (8 * i);
  }
  return value;
}

inline std::int32_t getI32(std::span<const std::uint8_t> in, std::size_t offset) {
  return static_cast<std::int32_t>(getU32(in, offset));
}

}  // namespace gpsdo::sim
