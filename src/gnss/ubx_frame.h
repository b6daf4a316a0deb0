// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The UBX frame, for every reader of frames (the receiver stream's parser,
// the network clients' frames, the recorder): sync pair B5 62, class, ID, a
// little-endian payload length, the payload, and CK_A, CK_B, the 8-bit
// Fletcher checksum of class to the payload's end.
//
// The simulator (sim/ubx_frame.h) writes frames from its own definition on
// purpose: a second implementation, so that a wrong number here fails tests
// instead of agreeing with itself.

#include <cstddef>
#include <cstdint>
#include <span>

namespace gpsdo::gnss {

inline constexpr std::uint8_t kUbxSync1 = 0xB5;
inline constexpr std::uint8_t kUbxSync2 = 0x62;
inline constexpr std::size_t kUbxSyncLength = 2;
inline constexpr std::size_t kUbxHeaderLength = 6;  // sync pair, class, ID, length
inline constexpr std::size_t kUbxLengthOffset = 4;
inline constexpr std::size_t kUbxChecksumLength = 2;
inline constexpr std::size_t kUbxFrameOverhead = kUbxHeaderLength + kUbxChecksumLength;
// The longest frame a header can declare.
inline constexpr std::size_t kUbxLongestFrame = kUbxFrameOverhead + 0xFFFF;

// The payload length of a header's two length bytes.
constexpr std::size_t ubxDeclaredLength(std::uint8_t low, std::uint8_t high) {
  return static_cast<std::size_t>(low) | (static_cast<std::size_t>(high) << 8);
}

// CK_A and CK_B held in whole words, reduced to bytes when read: unsigned
// sums wrap at a multiple of 256, so a run of any length needs no masking.
class UbxChecksum {
 public:
  void add(std::uint8_t byte) {
    a_ += byte;
    b_ += a_;
  }
  void add(std::span<const std::uint8_t> bytes) {
    unsigned a = a_;
    unsigned b = b_;
    for (const std::uint8_t byte : bytes) {
      a += byte;
      b += a;
    }
    a_ = a;
    b_ = b;
  }
  std::uint8_t a() const { return static_cast<std::uint8_t>(a_); }
  std::uint8_t b() const { return static_cast<std::uint8_t>(b_); }

 private:
  unsigned a_ = 0;
  unsigned b_ = 0;
};

}  // namespace gpsdo::gnss
