// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "sim/simulated_device.h"

namespace gpsdo::sim {
namespace {

// Every setting away from zero, so a missing field shows as a zero byte.
SimulatedDevice deviceWith(std::uint16_t release, std::uint16_t featureLength = 64) {
  DeviceIdentity id;
  id.serialNumber = "SN0001";
  id.releaseNumber = release;
  id.featureReportLength = featureLength;
  SimulatedDevice device(id);
  DeviceSettings& s = device.settings;
  s.outputsEnabled = true;
  s.pps = true;
  s.out1Fraction = 0x80000000u;
  s.out1Integer = 10;
  // Output 2 gets other numbers than output 1, so a block with the two swapped does not compare
  // equal.
  s.out2Fraction = 0x40000000u;
  s.out2Integer = 1000000000;
  s.fll = true;
  s.out1LowPower = true;
  s.out2LowPower = true;
  s.gnssMask = 0x4F;
  s.dynamicModel = 8;
  s.antennaCurrent = 23;
  s.nmea = true;
  return device;
}

// The 26 bytes that deviceWith's settings give in format 1, numbers low byte first. Bytes 3 to 10
// hold output 1 (fraction, then integer) and bytes 11 to 18 output 2; 1000000000 is 0x3B9ACA00,
// stored as 00 CA 9A 3B. Then come fll at 19, low power at 20 and 21, gnssMask at 22, dynamicModel
// at 23, antennaCurrent at 24 and nmea at 25.
std::vector<std::uint8_t> fullBlockHead() {
  return {0,    1,    0xA0, 0x00, 0x00, 0x00, 0x80, 0x0A, 0x00, 0x00, 0x00, 0x00, 0x00,
          0x00, 0x40, 0x00, 0xCA, 0x9A, 0x3B, 0x01, 0x01, 0x01, 0x4F, 0x08, 23,   0x01};
}

struct BlockCase {
  std::string name;
  std::uint16_t release;
  std::size_t presentUpTo;  // bytes beyond this are zero
};
// gtest finds this by argument lookup and prints the name in place of the raw bytes.
void PrintTo(const BlockCase& c, std::ostream* os) {
  *os << c.name;
}

class FullBlock : public ::testing::TestWithParam<BlockCase> {};

// The whole release number decides, not its low byte: 0x0009 gets the earliest layout and 0x0200
// the fullest.
TEST_P(FullBlock, HoldsOnlyTheFieldsOfItsFirmware) {
  const auto block = deviceWith(GetParam().release).settingsBlock();
  ASSERT_EQ(block.size(), 64u);
  auto expected = fullBlockHead();
  std::fill(expected.begin() + static_cast<std::ptrdiff_t>(GetParam().presentUpTo), expected.end(),
            0);
  expected.resize(64, 0);
  EXPECT_EQ(block, expected);
}

INSTANTIATE_TEST_SUITE_P(
    ByFirmware, FullBlock,
    ::testing::Values(BlockCase{"Early_1_02", 0x0102, 20}, BlockCase{"LowPower_1_03", 0x0103, 22},
                      BlockCase{"Receiver_1_07", 0x0107, 24}, BlockCase{"Nmea_1_08", 0x0108, 26},
                      BlockCase{"Current_1_09", 0x0109, 26}, BlockCase{"Major0", 0x0009, 20},
                      BlockCase{"Major2", 0x0200, 26}),
    [](const auto& info) { return info.param.name; });

// Bit 0x80 stands for pps and bit 0x20 for the outputs, so both together give the 0xA0 of the full
// block.
TEST(SettingsBlock, FullBlockFlagsFollowOutputsAndPps) {
  SimulatedDevice device = deviceWith(0x0109);
  device.settings.outputsEnabled = false;
  EXPECT_EQ(device.settingsBlock()[2], 0x80);
  device.settings.pps = false;
  device.settings.outputsEnabled = true;
  EXPECT_EQ(device.settingsBlock()[2], 0x20);
}

TEST(SettingsBlock, ShortFormatHasFlagBitFourAndWholeHertz) {
  SimulatedDevice device = deviceWith(0x0109);
  device.settings.blockFormat = 0;
  device.settings.out1Integer = 10000000;
  // 10000000 is 0x00989680, low byte first. The fraction set by deviceWith does not appear.
  auto expected = std::vector<std::uint8_t>{0, 0, 0x10, 0x80, 0x96, 0x98, 0x00};
  expected.resize(64, 0);
  EXPECT_EQ(device.settingsBlock(), expected);
}

TEST(SettingsBlock, UnknownFormatCarriesOnlyItsFormatByte) {
  SimulatedDevice device = deviceWith(0x0109);
  device.settings.blockFormat = 2;
  auto expected = std::vector<std::uint8_t>{0, 2};
  expected.resize(64, 0);
  EXPECT_EQ(device.settingsBlock(), expected);
}

TEST(SettingsBlock, IsCutToAShortFeatureLength) {
  // Length 0 gives an empty block, 7 ends after output 1's fraction, 20 after fll, and 25 loses
  // only nmea.
  for (const std::uint16_t length : {0, 1, 7, 20, 25}) {
    const auto block = deviceWith(0x0109, length).settingsBlock();
    auto expected = fullBlockHead();
    expected.resize(length);
    EXPECT_EQ(block, expected) << "length " << length;
  }
}

}  // namespace
}  // namespace gpsdo::sim
