// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/ubx_frame.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "sim/ubx_frame.h"

namespace gpsdo::gnss {
namespace {

// The simulator frames on its own definition: both must agree to the byte,
// up to the longest frame, whose sums wrap the checksum's words.
TEST(UbxFrameTest, ReadsWhatTheSimulatorFramesAtEveryLength) {
  for (const std::size_t size : {0u, 1u, 92u, 3068u, 0xFFFFu}) {
    std::vector<std::uint8_t> payload(size);
    for (std::size_t i = 0; i < size; ++i) payload[i] = static_cast<std::uint8_t>(0xFF - i * 7);
    const std::vector<std::uint8_t> frame = sim::ubxFrame(0x0A, 0x04, payload);
    ASSERT_EQ(frame.size(), size + kUbxFrameOverhead) << size;
    EXPECT_EQ(frame[0], kUbxSync1);
    EXPECT_EQ(frame[1], kUbxSync2);
    EXPECT_EQ(ubxDeclaredLength(frame[kUbxLengthOffset], frame[kUbxLengthOffset + 1]), size);
    UbxChecksum checksum;
    checksum.add(std::span(frame).subspan(kUbxSyncLength,
                                          frame.size() - kUbxSyncLength - kUbxChecksumLength));
    EXPECT_EQ(checksum.a(), frame[frame.size() - 2]) << size;
    EXPECT_EQ(checksum.b(), frame[frame.size() - 1]) << size;
    if (size == 0xFFFF) {
      EXPECT_EQ(frame.size(), kUbxLongestFrame);
    }
  }
}

// Byte by byte as the header comes, or a run at a time as the payload does.
TEST(UbxFrameTest, ChecksumOfBytesEqualsChecksumOfARun) {
  const std::vector<std::uint8_t> bytes = {0x01, 0x07, 0x5C, 0x00, 0xFF, 0x80, 0x7F, 0xFE};
  UbxChecksum run;
  run.add(bytes);
  UbxChecksum single;
  for (const std::uint8_t byte : bytes) single.add(byte);
  EXPECT_EQ(run.a(), single.a());
  EXPECT_EQ(run.b(), single.b());
}

}  // namespace
}  // namespace gpsdo::gnss
