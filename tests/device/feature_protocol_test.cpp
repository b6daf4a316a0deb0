// SPDX-License-Identifier: BSD-3-Clause
#include "device/feature_protocol.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "tests/support/recording_hid.h"

namespace gpsdo::device {
namespace {

using Send = std::function<bool(FeatureProtocol&)>;

constexpr std::array<std::uint8_t, 8> kCfgMsgNavSat10{0x01, 0x07, 0x0A, 0, 0, 0, 0, 0};

struct CommandCase {
  const char* name;
  Send send;
  std::vector<std::uint8_t> head;  // the report up to its last non-zero byte
};
void PrintTo(const CommandCase& c, std::ostream* os) {
  *os << c.name;
}

class FeatureCommandTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(FeatureCommandTest, SendsOneZeroFilledReportOfFeatureLength) {
  const auto& c = GetParam();
  ::gpsdo::testing::RecordingHid hid;
  DeviceLinkState state;
  state.featureReportLength = 64;
  FeatureProtocol protocol(hid, state);

  ASSERT_TRUE(c.send(protocol));
  // A second request must not see anything of the first one.
  ASSERT_TRUE(c.send(protocol));

  ASSERT_EQ(hid.featureReports.size(), 2u);
  std::vector<std::uint8_t> expected(64, 0);
  std::copy(c.head.begin(), c.head.end(), expected.begin());
  EXPECT_EQ(hid.featureReports[0], expected);
  EXPECT_EQ(hid.featureReports[1], expected);
}

INSTANTIATE_TEST_SUITE_P(
    Commands, FeatureCommandTest,
    ::testing::Values(
        CommandCase{"OutputsOn", [](auto& p) { return p.setOutputsEnabled(1); }, {0, 1, 3}},
        CommandCase{"OutputsOff", [](auto& p) { return p.setOutputsEnabled(0); }, {0, 1}},
        CommandCase{"Blink", [](auto& p) { return p.blinkLights(); }, {0, 2}},
        CommandCase{"Gnss", [](auto& p) { return p.setGnssSystems(0x47); }, {0, 3, 0x47}},
        CommandCase{"Dynamic", [](auto& p) { return p.setDynamicModel(8); }, {0, 4, 8}},
        CommandCase{"Out1",
                    [](auto& p) { return p.setOut1Frequency("10000000", '.'); },
                    {0, 6, 0, 0, 0, 0, 0x80, 0x96, 0x98}},
        CommandCase{"Out2",
                    [](auto& p) { return p.setOut2Frequency("10.5", '.'); },
                    {0, 10, 0, 0, 0, 0x80, 0x0A}},
        CommandCase{"PassUbx",
                    [](auto& p) { return p.passUbx(0x06, 0x01, kCfgMsgNavSat10); },
                    {0, 8, 0x06, 0x01, 8, 0, 0x01, 0x07, 0x0A}},
        CommandCase{"Fll", [](auto& p) { return p.setFll(1); }, {0, 11, 1}},
        CommandCase{"Pps", [](auto& p) { return p.setPps(1); }, {0, 12, 1}},
        CommandCase{"Out1Low", [](auto& p) { return p.setOut1LowPower(1); }, {0, 13, 1}},
        CommandCase{"Out2Low", [](auto& p) { return p.setOut2LowPower(1); }, {0, 14, 1}},
        CommandCase{"Nmea", [](auto& p) { return p.setNmea(1); }, {0, 15, 1}}),
    [](const auto& info) { return std::string(info.param.name); });

struct FitCase {
  const char* name;
  Send send;
  std::uint16_t shortest;  // the first feature report length that carries it
};
void PrintTo(const FitCase& c, std::ostream* os) {
  *os << c.name;
}

class ShortFeatureReportTest : public ::testing::TestWithParam<FitCase> {};

TEST_P(ShortFeatureReportTest, SkipsACommandThatDoesNotFit) {
  const auto& c = GetParam();
  for (std::uint16_t length = 0; length <= c.shortest; ++length) {
    ::gpsdo::testing::RecordingHid hid;
    DeviceLinkState state;
    state.featureReportLength = length;
    FeatureProtocol protocol(hid, state);

    const bool fits = length == c.shortest;
    EXPECT_EQ(c.send(protocol), fits) << "length " << length;
    ASSERT_EQ(hid.featureReports.size(), fits ? 1u : 0u) << "length " << length;
    if (fits) {
      EXPECT_EQ(hid.featureReports[0].size(), length);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Commands, ShortFeatureReportTest,
    ::testing::Values(FitCase{"Blink", [](auto& p) { return p.blinkLights(); }, 2},
                      FitCase{"Pps", [](auto& p) { return p.setPps(1); }, 3},
                      FitCase{"Fll", [](auto& p) { return p.setFll(1); }, 6},
                      FitCase{"Out1", [](auto& p) { return p.setOut1Frequency("10", '.'); }, 10},
                      FitCase{"PassUbx",
                              [](auto& p) { return p.passUbx(0x06, 0x01, kCfgMsgNavSat10); }, 14}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FeatureProtocolTest, FrequencyTextThatIsNotANumberSendsNothing) {
  ::gpsdo::testing::RecordingHid hid;
  DeviceLinkState state;
  state.featureReportLength = 64;
  FeatureProtocol protocol(hid, state);

  EXPECT_FALSE(protocol.setOut1Frequency("ten", '.'));
  EXPECT_FALSE(protocol.setOut2Frequency("", '.'));
  EXPECT_TRUE(hid.featureReports.empty());
}

TEST(FeatureProtocolTest, ReadsTheSettingsBlockIntoAZeroFilledBufferOfFeatureLength) {
  ::gpsdo::testing::RecordingHid hid;
  hid.settingsBlock = {0, 1, 0x20};
  DeviceLinkState state;
  FeatureProtocol protocol(hid, state);
  std::vector<std::uint8_t> block(5, 0xEE);

  for (std::uint16_t length : {0, 1}) {
    state.featureReportLength = length;
    EXPECT_FALSE(protocol.readSettingsBlock(block));
    EXPECT_EQ(block.size(), length);
  }
  EXPECT_EQ(hid.getFeatureCalls, 0);

  block.assign(40, 0xEE);
  state.featureReportLength = 26;
  ASSERT_TRUE(protocol.readSettingsBlock(block));
  std::vector<std::uint8_t> expected(26, 0);
  expected[1] = 1;
  expected[2] = 0x20;
  EXPECT_EQ(block, expected);
}

}  // namespace
}  // namespace gpsdo::device
