// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/message_rate.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/recording_hid.h"

namespace gpsdo::gnss {
namespace {

using Bytes = std::vector<std::uint8_t>;

class MessageRateTest : public ::testing::Test {
 protected:
  MessageRateTest() {
    state.hidHandle = 7;
    state.featureReportLength = 64;
    state.deviceFound = true;
    state.settingsLoaded = true;
  }
  // Bytes 1 to 13 of a report: command, class, ID, length, CFG-MSG payload.
  static Bytes command(const Bytes& report) { return {report.begin() + 1, report.begin() + 14}; }

  ::gpsdo::testing::RecordingHid hid;
  device::DeviceLinkState state;
  device::FeatureProtocol protocol{hid, state};
};

TEST_F(MessageRateTest, SendsCfgMsgThroughPassUbx) {
  setMessageRate(protocol, state, 0x01, 0x07, 10);
  ASSERT_EQ(hid.featureReports.size(), 1u);
  const Bytes& report = hid.featureReports[0];
  EXPECT_EQ(report.size(), 64u);
  EXPECT_EQ(hid.featureHandles[0], 7);
  EXPECT_EQ(command(report),
            (Bytes{0x08, 0x06, 0x01, 0x08, 0x00, 0x01, 0x07, 0x0A, 0, 0, 0, 0, 0}));
  EXPECT_EQ(report[0], 0);
  for (std::size_t i = 14; i < report.size(); ++i) EXPECT_EQ(report[i], 0) << "byte " << i;
}

TEST_F(MessageRateTest, IsGatedOnAnOpenDeviceWithLoadedSettings) {
  for (auto [found, loaded] : {std::pair{false, true}, {true, false}, {false, false}}) {
    state.deviceFound = found;
    state.settingsLoaded = loaded;
    setMessageRate(protocol, state, 0x01, 0x07, 10);
    subscribeNavigationMessages(protocol, state, 0);
  }
  EXPECT_TRUE(hid.featureReports.empty());
}

TEST_F(MessageRateTest, SubscribesSatClockPvtInThisOrder) {
  subscribeNavigationMessages(protocol, state, 0);
  ASSERT_EQ(hid.featureReports.size(), 3u);
  const std::uint8_t ids[] = {0x35, 0x22, 0x07};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(command(hid.featureReports[i]),
              (Bytes{0x08, 0x06, 0x01, 0x08, 0x00, 0x01, ids[i], 0, 0, 0, 0, 0, 0}));
  }
}

TEST_F(MessageRateTest, EarlyFirmwareIsSubscribedAtEverySolution) {
  const struct {
    std::int16_t major, minor;
    int rate;
  } cases[] = {{1, 0, 1}, {1, 2, 1}, {1, 3, 10}, {1, 8, 10}, {0, 2, 10}, {2, 1, 10}};
  for (const auto& c : cases) {
    state.firmwareMajor = c.major;
    state.firmwareMinor = c.minor;
    EXPECT_EQ(subscriptionRate(state), c.rate) << c.major << "." << c.minor;
  }
}

TEST_F(MessageRateTest, PassedMessageGoesWholeOrIsRefusedWithTheReason) {
  const Bytes fits(64 - 6, 0xAB);  // report ID, command, class, ID, length
  const Bytes tooLong(64 - 5, 0xAB);
  EXPECT_EQ(passUbxMessage(protocol, state, 0x0A, 0x04, {}), UbxPassResult::Sent);
  EXPECT_EQ(passUbxMessage(protocol, state, 0x06, 0x08, fits), UbxPassResult::Sent);
  EXPECT_EQ(passUbxMessage(protocol, state, 0x06, 0x08, tooLong), UbxPassResult::TooLong);
  state.settingsLoaded = false;
  EXPECT_EQ(passUbxMessage(protocol, state, 0x0A, 0x04, {}), UbxPassResult::NotReady);

  ASSERT_EQ(hid.featureReports.size(), 2u);
  EXPECT_EQ(Bytes(hid.featureReports[0].begin(), hid.featureReports[0].begin() + 7),
            (Bytes{0, 0x08, 0x0A, 0x04, 0, 0, 0}));
  const Bytes& full = hid.featureReports[1];
  EXPECT_EQ(Bytes(full.begin() + 1, full.begin() + 6), (Bytes{0x08, 0x06, 0x08, 58, 0}));
  EXPECT_EQ(Bytes(full.begin() + 6, full.end()), fits);
}

}  // namespace
}  // namespace gpsdo::gnss
