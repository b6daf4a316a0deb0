// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>

#include "sim/simulated_device.h"

namespace gpsdo::sim {
namespace {

std::vector<std::uint8_t> report(std::vector<std::uint8_t> head, std::size_t length = 64) {
  head.resize(length, 0);
  return head;
}

SimulatedDevice freshDevice() {
  DeviceIdentity id;
  id.serialNumber = "SN0001";
  return SimulatedDevice(id);
}

struct CommandCase {
  std::string name;
  std::vector<std::uint8_t> head;  // bytes 0.. of the report
  std::function<bool(const DeviceSettings&)> changed;
};
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

class CommandEffect : public ::testing::TestWithParam<CommandCase> {};

TEST_P(CommandEffect, ChangesItsSetting) {
  SimulatedDevice device = freshDevice();
  device.applyFeatureReport(report(GetParam().head));
  EXPECT_TRUE(GetParam().changed(device.settings));
}

// Each case starts from the default settings and must move exactly its field.
INSTANTIATE_TEST_SUITE_P(
    EveryCommand, CommandEffect,
    ::testing::Values(
        CommandCase{"OutputsOff", {0, 1, 0}, [](auto& s) { return !s.outputsEnabled; }},
        CommandCase{"Blink", {0, 2}, [](auto& s) { return s.blinkCount == 1; }},
        CommandCase{"Gnss", {0, 3, 0x4F}, [](auto& s) { return s.gnssMask == 0x4F; }},
        CommandCase{"Dynamic", {0, 4, 8}, [](auto& s) { return s.dynamicModel == 8; }},
        CommandCase{"Out1",
                    {0, 6, 0x66, 0x66, 0x66, 0xE6, 0x0A, 0, 0, 0},
                    [](auto& s) {
                      return s.out1Fraction == 0xE6666666u && s.out1Integer == 10 &&
                             s.out2Integer == 10000000;
                    }},
        CommandCase{"Out2",
                    {0, 10, 0, 0, 0, 0x80, 0x00, 0xCA, 0x9A, 0x3B},
                    [](auto& s) {
                      return s.out2Fraction == 0x80000000u && s.out2Integer == 1000000000 &&
                             s.out1Integer == 10000000;
                    }},
        CommandCase{"Fll", {0, 11, 1}, [](auto& s) { return s.fll; }},
        CommandCase{"Pps", {0, 12, 1}, [](auto& s) { return s.pps; }},
        CommandCase{
            "Out1LowPower", {0, 13, 1}, [](auto& s) { return s.out1LowPower && !s.out2LowPower; }},
        CommandCase{
            "Out2LowPower", {0, 14, 1}, [](auto& s) { return s.out2LowPower && !s.out1LowPower; }},
        CommandCase{"Nmea", {0, 15, 1}, [](auto& s) { return s.nmea; }},
        CommandCase{"CfgMsg",
                    {0, 8, 0x06, 0x01, 8, 0, 0x01, 0x07, 10, 0, 0, 0, 0, 0},
                    [](auto& s) {
                      return s.messageRates.size() == 1 && s.messageRates.at({0x01, 0x07}) == 10;
                    }},
        CommandCase{"CfgMsgCurrentPort",
                    {0, 8, 0x06, 0x01, 3, 0, 0x01, 0x07, 1},
                    [](auto& s) {
                      return s.messageRates.size() == 1 && s.messageRates.at({0x01, 0x07}) == 1;
                    }}),
    [](const auto& info) { return info.param.name; });

TEST(DeviceCommands, OutputsEnabledTurnsBackOnWithThree) {
  SimulatedDevice device = freshDevice();
  device.applyFeatureReport(report({0, 1, 0}));
  device.applyFeatureReport(report({0, 1, 3}));
  EXPECT_TRUE(device.settings.outputsEnabled);
}

TEST(DeviceCommands, RateZeroSwitchesAMessageOff) {
  SimulatedDevice device = freshDevice();
  device.applyFeatureReport(report({0, 8, 0x06, 0x01, 8, 0, 0x01, 0x35, 10}));
  device.applyFeatureReport(report({0, 8, 0x06, 0x01, 8, 0, 0x01, 0x35, 0}));
  EXPECT_EQ(device.settings.messageRates.at({0x01, 0x35}), 0);
}

TEST(DeviceCommands, IgnoresUnknownCodesAndOtherUbxMessages) {
  SimulatedDevice device = freshDevice();
  const DeviceSettings before = device.settings;
  for (const std::uint8_t code : {0, 5, 7, 9, 16, 255}) {
    device.applyFeatureReport(report({0, code, 1, 1, 1, 1, 1, 1, 1, 1}));
  }
  device.applyFeatureReport(report({0, 8, 0x06, 0x02, 8, 0, 0x01, 0x07, 10}));  // not CFG-MSG
  device.applyFeatureReport(report({0, 8, 0x06, 0x01, 5, 0, 0x01, 0x07, 10}));  // no such form
  EXPECT_EQ(device.settings.out1Integer, before.out1Integer);
  EXPECT_EQ(device.settings.outputsEnabled, before.outputsEnabled);
  EXPECT_EQ(device.settings.gnssMask, before.gnssMask);
  EXPECT_TRUE(device.settings.messageRates.empty());
}

TEST(DeviceCommands, ReportTooShortForItsCommandIsIgnoredWithoutReadingPastItsEnd) {
  SimulatedDevice device = freshDevice();
  // Exact-size vectors: ASan catches any read beyond them.
  device.applyFeatureReport({});
  device.applyFeatureReport({0});
  device.applyFeatureReport({0, 3});
  device.applyFeatureReport({0, 6, 0, 0, 0, 0x80, 0x0A, 0, 0});
  device.applyFeatureReport({0, 8, 0x06, 0x01, 8, 0, 0x01, 0x07, 10, 0, 0, 0, 0});
  EXPECT_EQ(device.settings.gnssMask, 0x47);
  EXPECT_EQ(device.settings.out1Integer, 10000000);
  EXPECT_TRUE(device.settings.messageRates.empty());

  device.applyFeatureReport({0, 3, 0x01});  // just long enough
  device.applyFeatureReport({0, 6, 0, 0, 0, 0x80, 0x0A, 0, 0, 0});
  EXPECT_EQ(device.settings.gnssMask, 0x01);
  EXPECT_EQ(device.settings.out1Integer, 10);
}

}  // namespace
}  // namespace gpsdo::sim
