#include "gnss/message_rate.h"

#include <gtest/gtest.h>

#include <vector>

namespace gpsdo::gnss {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Keeps every feature report sent; nothing else is needed here.
class RecordingHid : public platform::HidBackend {
 public:
  std::vector<std::string> listInterfaces() override { return {}; }
  platform::HidHandle open(const std::string&, platform::HidOpenMode) override {
    return platform::kInvalidHidHandle;
  }
  void close(platform::HidHandle) override {}
  bool getAttributes(platform::HidHandle, platform::HidAttributes&) override { return false; }
  bool getString(platform::HidHandle, platform::HidStringKind, std::span<std::uint8_t>) override {
    return false;
  }
  bool getReportLengths(platform::HidHandle, platform::HidReportLengths&) override { return false; }
  bool setFeature(platform::HidHandle handle, std::span<const std::uint8_t> report) override {
    handles.push_back(handle);
    reports.emplace_back(report.begin(), report.end());
    return true;
  }
  bool getFeature(platform::HidHandle, std::span<std::uint8_t>) override { return false; }
  bool readInput(platform::HidHandle, std::span<std::uint8_t>, std::size_t&) override {
    return false;
  }

  std::vector<platform::HidHandle> handles;
  std::vector<Bytes> reports;
};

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

  RecordingHid hid;
  device::DeviceLinkState state;
  device::FeatureProtocol protocol{hid, state};
};

TEST_F(MessageRateTest, SendsCfgMsgThroughPassUbx) {
  setMessageRate(protocol, state, 0x01, 0x07, 10);
  ASSERT_EQ(hid.reports.size(), 1u);
  const Bytes& report = hid.reports[0];
  EXPECT_EQ(report.size(), 64u);
  EXPECT_EQ(hid.handles[0], 7);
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
  EXPECT_TRUE(hid.reports.empty());
}

TEST_F(MessageRateTest, SubscribesSatClockPvtInThisOrder) {
  subscribeNavigationMessages(protocol, state, 0);
  ASSERT_EQ(hid.reports.size(), 3u);
  const std::uint8_t ids[] = {0x35, 0x22, 0x07};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(command(hid.reports[i]),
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

}  // namespace
}  // namespace gpsdo::gnss
