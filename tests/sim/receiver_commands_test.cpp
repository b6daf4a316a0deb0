// SPDX-License-Identifier: BSD-3-Clause
#include "sim/receiver_commands.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/sim/sim_fixture.h"

namespace gpsdo::sim::testing {
namespace {

// Sends receiver messages to the simulated device inside feature reports and checks the replies or
// the stream that follows. passUbx puts the bytes 0 and 8 before a message, so its class lands at
// byte 2, its length at bytes 4 and 5 and its payload at byte 6, then zero-fills to the report
// length. framesAfter sends such a report and reads once without advancing time, so what it finds
// is the direct answer. Each test must call open() first, because it sets the device and handle
// the helpers use.
std::vector<std::uint8_t> passUbx(std::vector<std::uint8_t> message, std::size_t length = 64) {
  message.insert(message.begin(), {0, 8});
  message.resize(length, 0);
  return message;
}

// Reads up to the first zero byte, so the payload must hold one at or after offset.
std::string textAt(const std::vector<std::uint8_t>& payload, std::size_t offset) {
  return std::string(reinterpret_cast<const char*>(payload.data() + offset));
}

class ReceiverCommands : public OpenDevice {
 protected:
  std::vector<ReadFrame> framesAfter(const std::vector<std::uint8_t>& report) {
    EXPECT_TRUE(backend_.setFeature(handle_, report));
    std::vector<std::uint8_t> buffer(13000);
    std::size_t n = 0;
    EXPECT_TRUE(backend_.readInput(handle_, buffer, n));
    buffer.resize(n);
    return readUbxStream(receiverBytes(buffer, device_->identity.inputReportLength)).frames;
  }
};

TEST_F(ReceiverCommands, MonVerPollIsAnsweredAtOnceWithTheVersionStrings) {
  open();
  const auto frames = framesAfter(passUbx({0x0A, 0x04, 0, 0}));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].cls, 0x0A);
  EXPECT_EQ(frames[0].id, 0x04);
  // The software version takes 30 bytes, the hardware version 10 and each of four extensions 30.
  // The second extension therefore starts at 40 + 30 = 70.
  ASSERT_EQ(frames[0].payload.size(), 40u + 4 * 30u);
  EXPECT_EQ(textAt(frames[0].payload, 0), kSimulatedSoftwareVersion);
  EXPECT_EQ(textAt(frames[0].payload, 30), kSimulatedHardwareVersion);
  EXPECT_EQ(textAt(frames[0].payload, 70), "PROTVER=18.00");
}

TEST_F(ReceiverCommands, CfgMsgPollAnswersThePort0RateInTheLongForm) {
  open();
  subscribe(0x07, 10);
  const auto frames = framesAfter(passUbx({0x06, 0x01, 2, 0, 0x01, 0x07}));
  ASSERT_EQ(frames.size(), 1u);
  EXPECT_EQ(frames[0].payload, (std::vector<std::uint8_t>{0x01, 0x07, 10, 0, 0, 0, 0, 0}));
  // A message never set reads as off.
  const auto unset = framesAfter(passUbx({0x06, 0x01, 2, 0, 0x01, 0x35}));
  ASSERT_EQ(unset.size(), 1u);
  EXPECT_EQ(unset[0].payload[2], 0);
}

TEST_F(ReceiverCommands, ShortCfgMsgSetsTheRateOfTheDevicePort) {
  open();
  ASSERT_TRUE(backend_.setFeature(handle_, passUbx({0x06, 0x01, 3, 0, 0x01, 0x07, 1})));
  // Every solution's NAV-PVT, but the last may wait for a whole report.
  EXPECT_GE(framesOf(streamFor(1000), 0x07).size(), 9u);
}

TEST_F(ReceiverCommands, MessagesThatAreNotAnsweredOrRunPastTheReportLeaveNoReply) {
  open();
  EXPECT_TRUE(framesAfter(passUbx({0x0A, 0x04, 1, 0, 0})).empty());     // not a poll
  EXPECT_TRUE(framesAfter(passUbx({0x06, 0x00, 1, 0, 0x01})).empty());  // CFG-PRT poll
  // The payload would start at byte 6 and, with 59 bytes, end at 65 in a report of 64.
  EXPECT_TRUE(framesAfter(passUbx({0x0A, 0x04, 59, 0})).empty());       // past the end
}

}  // namespace
}  // namespace gpsdo::sim::testing
