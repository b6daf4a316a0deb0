// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A test's own reader of a UBX byte stream, independent of the program's
// parser: it finds frames, checks their checksums and keeps the good ones.

#include <cstddef>
#include <cstdint>
#include <vector>

#include "sim/ubx_frame.h"

namespace gpsdo::sim::testing {

struct ReadFrame {
  std::uint8_t cls;
  std::uint8_t id;
  std::vector<std::uint8_t> payload;
};

struct ReadStream {
  std::vector<ReadFrame> frames;
  std::size_t badChecksums = 0;
  std::size_t bytesOutsideFrames = 0;
  std::size_t unfinishedBytes = 0;  // a frame begun at the end
};

inline ReadStream readUbxStream(const std::vector<std::uint8_t>& bytes) {
  ReadStream stream;
  std::size_t i = 0;
  while (i < bytes.size()) {
    if (i + 1 >= bytes.size() || bytes[i] != kSync1 || bytes[i + 1] != kSync2) {
      ++stream.bytesOutsideFrames;
      ++i;
      continue;
    }
    if (i + kFrameHeaderSize > bytes.size()) {
      stream.unfinishedBytes = bytes.size() - i;
      break;
    }
    const std::size_t length = bytes[i + 4] | (bytes[i + 5] << 8);
    if (i + kFrameOverhead + length > bytes.size()) {
      stream.unfinishedBytes = bytes.size() - i;
      break;
    }
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    const std::size_t payload = i + kFrameHeaderSize;
    for (std::size_t k = i + 2; k < payload + length; ++k) {
      a = static_cast<std::uint8_t>(a + bytes[k]);
      b = static_cast<std::uint8_t>(b + a);
    }
    if (bytes[payload + length] == a && bytes[payload + length + 1] == b) {
      stream.frames.push_back({bytes[i + 2],
                               bytes[i + 3],
                               {bytes.begin() + static_cast<std::ptrdiff_t>(payload),
                                bytes.begin() + static_cast<std::ptrdiff_t>(payload + length)}});
    } else {
      ++stream.badChecksums;
    }
    i += kFrameOverhead + length;
  }
  return stream;
}

inline std::int32_t payloadI32(const std::vector<std::uint8_t>& p, std::size_t offset) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(p[offset]) |
                                   (static_cast<std::uint32_t>(p[offset + 1]) << 8) |
                                   (static_cast<std::uint32_t>(p[offset + 2]) << 16) |
                                   (static_cast<std::uint32_t>(p[offset + 3]) << 24));
}

inline std::uint16_t payloadU16(const std::vector<std::uint8_t>& p, std::size_t offset) {
  return static_cast<std::uint16_t>(p[offset] | (p[offset + 1] << 8));
}

}  // namespace gpsdo::sim::testing
