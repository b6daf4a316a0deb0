// SPDX-License-Identifier: BSD-3-Clause
#include "sim/ubx_frame.h"

#include <gtest/gtest.h>

#include <numeric>

#include "tests/sim/ubx_reader.h"

namespace gpsdo::sim {
namespace {

using testing::payloadI32;
using testing::payloadU16;
using testing::readUbxStream;

TEST(UbxFrame, EmptyPayloadFrameHasChecksumOverClassIdAndLength) {
  const std::vector<std::uint8_t> expected = {0xB5, 0x62, 0x01, 0x22, 0x00, 0x00, 0x23, 0x6A};
  EXPECT_EQ(ubxFrame(0x01, 0x22, {}), expected);
}

TEST(UbxFrame, LongPayloadKeepsLittleEndianLengthAndValidChecksum) {
  std::vector<std::uint8_t> payload(300);
  std::iota(payload.begin(), payload.end(), std::uint8_t{0});
  const auto frame = ubxFrame(0x01, 0x35, payload);
  ASSERT_EQ(frame.size(), 308u);
  EXPECT_EQ(frame[4], 0x2C);
  EXPECT_EQ(frame[5], 0x01);
  const auto stream = readUbxStream(frame);
  ASSERT_EQ(stream.frames.size(), 1u);
  EXPECT_EQ(stream.frames[0].payload, payload);
}

TEST(UbxFrame, NavPvtFieldsSitAtTheirOffsets) {
  NavPvtFields f;
  f.year = 2024;
  f.month = 3;
  f.day = 5;
  f.hour = 14;
  f.minute = 7;
  f.second = 9;
  f.valid = 0x07;
  f.nano = -300;
  f.lat = 515007292;
  f.lon = -1246254;
  f.hMsl = 35400;
  const auto p = navPvtPayload(f);
  ASSERT_EQ(p.size(), kNavPvtPayloadSize);
  EXPECT_EQ(payloadU16(p, 4), 2024);
  EXPECT_EQ((std::vector<std::uint8_t>{p[6], p[7], p[8], p[9], p[10], p[11]}),
            (std::vector<std::uint8_t>{3, 5, 14, 7, 9, 0x07}));
  EXPECT_EQ(payloadI32(p, 16), -300);
  EXPECT_EQ(payloadI32(p, 24), -1246254);
  EXPECT_EQ(payloadI32(p, 28), 515007292);
  EXPECT_EQ(payloadI32(p, 36), 35400);
}

TEST(UbxFrame, NavClockDriftAtOffsetEight) {
  NavClockFields f;
  f.clkD = -250;
  const auto p = navClockPayload(f);
  ASSERT_EQ(p.size(), kNavClockPayloadSize);
  EXPECT_EQ(payloadI32(p, 8), -250);
}

TEST(UbxFrame, NavSatBlocksCarryCnoSignedElevationAndUsedFlag) {
  const std::vector<NavSatBlock> blocks = {
      {kGnssGps, 7, 40, 35, 120, 0, kNavSatSvUsed},
      {kGnssGlonass, 3, 22, -10, 300, 0, 0},
  };
  const auto p = navSatPayload(1234, blocks);
  ASSERT_EQ(p.size(), 8u + 2 * 12u);
  EXPECT_EQ(p[5], 2);
  EXPECT_EQ(p[8 + 0], kGnssGps);
  EXPECT_EQ(p[8 + 1], 7);
  EXPECT_EQ(p[8 + 2], 40);
  EXPECT_EQ(p[8 + 3], 35);
  EXPECT_EQ(payloadU16(p, 8 + 4), 120);
  EXPECT_EQ(p[8 + 8], 0x08);
  EXPECT_EQ(p[20 + 0], kGnssGlonass);
  EXPECT_EQ(p[20 + 3], 0xF6);
  EXPECT_EQ(p[20 + 8], 0x00);
}

TEST(UbxFrame, NavSatTakesAtMost255Blocks) {
  const std::vector<NavSatBlock> blocks(300);
  const auto p = navSatPayload(0, blocks);
  EXPECT_EQ(p.size(), kNavSatMaxPayloadSize);
  EXPECT_EQ(p[5], 255);
}

}  // namespace
}  // namespace gpsdo::sim
