#pragma once
// A test's own reader of a UBX byte stream, independent of the program's
// parser: it finds frames, checks their checksums and keeps the good ones.

#include <cstddef>
#include <cstdint>
#include <vector>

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
    if (i + 1 >= bytes.size() || bytes[i] != 0xB5 || bytes[i + 1] != 0x62) {
      ++stream.bytesOutsideFrames;
      ++i;
      continue;
    }
    if (i + 6 > bytes.size()) {
      stream.unfinishedBytes = bytes.size() - i;
      break;
    }
    const std::size_t length = bytes[i + 4] | (bytes[i + 5] << 8);
    if (i + 8 + length > bytes.size()) {
      stream.unfinishedBytes = bytes.size() - i;
      break;
    }
    std::uint8_t a = 0;
    std::uint8_t b = 0;
    for (std::size_t k = i + 2; k < i + 6 + length; ++k) {
      a = static_cast<std::uint8_t>(a + bytes[k]);
      b = static_cast<std::uint8_t>(b + a);
    }
    if (bytes[i + 6 + length] == a && bytes[i + 7 + length] == b) {
      stream.frames.push_back({bytes[i + 2],
                               bytes[i + 3],
                               {bytes.begin() + static_cast<std::ptrdiff_t>(i + 6),
                                bytes.begin() + static_cast<std::ptrdiff_t>(i + 6 + length)}});
    } else {
      ++stream.badChecksums;
    }
    i += 8 + length;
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
