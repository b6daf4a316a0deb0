// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <cstdint>
#include <iomanip>
#include <ostream>
#include <vector>

#include "device/feature_protocol.h"

namespace gpsdo::device {
namespace {

// A full block with every field set to something recognisable.
std::vector<std::uint8_t> fullBlock() {
  std::vector<std::uint8_t> block(64, 0);
  const std::vector<std::uint8_t> head{
      0,    1,    0xA0,                             // report ID, format, outputs enabled and 1PPS
      0x00, 0x00, 0x00, 0x80, 0x0A, 0,    0,    0,  // OUT1 10.5 Hz
      0x00, 0x00, 0x00, 0x00, 0x80, 0x96, 0x98, 0x00,  // OUT2 10 MHz
      0x01,                                            // FLL
      0x01, 0x00, 0x47, 0x08, 23,   0x02};             // low power, mask, model, Iant, NMEA
  std::copy(head.begin(), head.end(), block.begin());
  return block;
}

struct GateCase {
  std::int16_t major;
  std::int16_t minor;
  bool lowPower;
  bool receiverOptions;
  bool nmea;
};
// The firmware release, written as the device reports it.
void PrintTo(const GateCase& c, std::ostream* os) {
  *os << c.major << '.' << std::setw(2) << std::setfill('0') << c.minor;
}

class SettingsGateTest : public ::testing::TestWithParam<GateCase> {};

TEST_P(SettingsGateTest, ReadsGatedFieldsOnlyUnderTheirFirmware) {
  const auto& c = GetParam();
  const auto block = fullBlock();
  const auto s = decodeSettingsBlock(block, c.major, c.minor);
  ASSERT_TRUE(s);

  EXPECT_EQ(s->format, 1);
  EXPECT_EQ(s->flags, 0xA0);
  EXPECT_TRUE(s->outputsEnabled);
  EXPECT_TRUE(s->pps);
  EXPECT_EQ(s->out1Frequency, 10.5);
  EXPECT_EQ(s->out2Frequency, 10000000.0);
  EXPECT_TRUE(s->fll);

  EXPECT_EQ(s->out1LowPower.has_value(), c.lowPower);
  EXPECT_EQ(s->out2LowPower.has_value(), c.lowPower);
  if (c.lowPower) {
    EXPECT_TRUE(*s->out1LowPower);
    EXPECT_FALSE(*s->out2LowPower);
  }
  EXPECT_EQ(s->gnssMask, c.receiverOptions ? std::optional<std::uint8_t>(0x47) : std::nullopt);
  EXPECT_EQ(s->dynamicModelCode, c.receiverOptions ? std::optional<std::uint8_t>(8) : std::nullopt);
  EXPECT_EQ(s->antennaCurrent, c.nmea ? std::optional<std::uint8_t>(23) : std::nullopt);
  EXPECT_EQ(s->nmea, c.nmea ? std::optional<bool>(true) : std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Firmware, SettingsGateTest,
    ::testing::Values(GateCase{1, 2, false, false, false}, GateCase{1, 3, true, false, false},
                      GateCase{1, 7, true, true, false}, GateCase{1, 8, true, true, true},
                      GateCase{1, 9, true, true, true}, GateCase{0, 9, false, false, false},
                      GateCase{2, 9, false, false, false}));

TEST(SettingsBlockTest, ShortFormatCarriesFlagsAndWholeHertzOnly) {
  std::vector<std::uint8_t> block(64, 0xFF);
  const std::vector<std::uint8_t> head{0, 0, 0x10, 0x80, 0x96, 0x98, 0x00};
  std::copy(head.begin(), head.end(), block.begin());

  const auto s = decodeSettingsBlock(block, 1, 9);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->format, 0);
  EXPECT_TRUE(s->outputsEnabled);
  EXPECT_FALSE(s->pps);
  EXPECT_EQ(s->out1Frequency, 10000000.0);
  EXPECT_FALSE(s->out2Frequency);
  EXPECT_FALSE(s->fll);
  EXPECT_FALSE(s->out1LowPower || s->gnssMask || s->antennaCurrent || s->nmea);
}

TEST(SettingsBlockTest, OutputsEnabledBitDependsOnTheFormat) {
  auto full = fullBlock();
  full[2] = 0x10;
  EXPECT_FALSE(decodeSettingsBlock(full, 1, 9)->outputsEnabled);
  std::vector<std::uint8_t> shortBlock{0, 0, 0x20, 0, 0, 0, 0};
  EXPECT_FALSE(decodeSettingsBlock(shortBlock, 1, 9)->outputsEnabled);
}

TEST(SettingsBlockTest, UnknownFormatOrNoFormatByteDecodesNothing) {
  auto block = fullBlock();
  block[1] = 2;
  EXPECT_FALSE(decodeSettingsBlock(block, 1, 9));
  EXPECT_FALSE(decodeSettingsBlock(std::vector<std::uint8_t>{0}, 1, 9));
  EXPECT_FALSE(decodeSettingsBlock({}, 1, 9));
}

TEST(SettingsBlockTest, BlockThatEndsEarlyDecodesOnlyTheFieldsInside) {
  const auto full = fullBlock();
  const std::vector<std::uint8_t> upToMask(full.begin(), full.begin() + 22);
  const auto s = decodeSettingsBlock(upToMask, 1, 9);
  ASSERT_TRUE(s);
  EXPECT_TRUE(s->out1LowPower && s->out2LowPower);
  EXPECT_FALSE(s->gnssMask || s->dynamicModelCode || s->antennaCurrent || s->nmea);

  const std::vector<std::uint8_t> upToOut2(full.begin(), full.begin() + 15);
  const auto t = decodeSettingsBlock(upToOut2, 1, 9);
  ASSERT_TRUE(t);
  EXPECT_EQ(t->out1Frequency, 10.5);
  EXPECT_FALSE(t->out2Frequency);
  EXPECT_FALSE(t->fll);
  EXPECT_FALSE(t->out1LowPower);
}

}  // namespace
}  // namespace gpsdo::device
