// SPDX-License-Identifier: BSD-3-Clause
#include "share/client_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/ubx_frame.h"
#include "tests/share/recording_notes.h"

namespace gpsdo::share {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct CountingPauser : platform::Pauser {
  std::vector<int> pauses;
  std::size_t* passedSoFar = nullptr;
  std::vector<std::size_t> passedAtPause;
  void pause(int milliseconds) override {
    pauses.push_back(milliseconds);
    passedAtPause.push_back(*passedSoFar);
  }
};

class ClientWriterTest : public ::testing::Test {
 protected:
  ClientWriterTest() { pauser.passedSoFar = &passedCount; }

  gnss::UbxPassResult answer = gnss::UbxPassResult::Sent;
  std::vector<Bytes> passed;  // class, id, payload
  std::size_t passedCount = 0;
  UbxCommandPath commands = [this](std::uint8_t cls, std::uint8_t id,
                                   std::span<const std::uint8_t> payload) {
    Bytes message{cls, id};
    message.insert(message.end(), payload.begin(), payload.end());
    passed.push_back(message);
    ++passedCount;
    return answer;
  };
  CountingPauser pauser;
  testing::RecordingNotes notes;
  ClientWriter writer{commands, pauser, &notes, "127.0.0.1:5000"};
};

TEST_F(ClientWriterTest, EachFrameIsOneCommandAndFramesOfOneReadArePaced) {
  Bytes read = sim::ubxFrame(0x0A, 0x04, {});
  const Bytes rate = sim::ubxFrame(0x06, 0x01, Bytes{0x01, 0x07, 1});
  read.insert(read.end(), rate.begin(), rate.end());
  read.insert(read.end(), rate.begin(), rate.begin() + 3);  // the rest comes later
  writer.receive(read);
  writer.receive(Bytes(rate.begin() + 3, rate.end()));

  EXPECT_EQ(passed, (std::vector<Bytes>{
                        {0x0A, 0x04}, {0x06, 0x01, 0x01, 0x07, 1}, {0x06, 0x01, 0x01, 0x07, 1}}));
  EXPECT_EQ(pauser.pauses, std::vector<int>{kFramePauseMs});
  EXPECT_EQ(pauser.passedAtPause, std::vector<std::size_t>{1});  // between the first two
  EXPECT_EQ(writer.sent(), 3u);
  EXPECT_TRUE(notes.lines.empty());
}

TEST_F(ClientWriterTest, RefusedFramesAreCountedAndNoted) {
  answer = gnss::UbxPassResult::TooLong;
  writer.receive(sim::ubxFrame(0x06, 0x8A, Bytes(100, 0)));
  answer = gnss::UbxPassResult::NotReady;
  writer.receive(sim::ubxFrame(0x0A, 0x04, {}));
  EXPECT_EQ(writer.refused(), 2u);
  EXPECT_EQ(writer.sent(), 0u);
  ASSERT_EQ(notes.lines.size(), 2u);
  EXPECT_EQ(notes.lines[0],
            "ubx-server 127.0.0.1:5000 frame 06 8A of 100 payload bytes refused: longer than a "
            "feature report (1 refused)");
  EXPECT_EQ(notes.lines[1],
            "ubx-server 127.0.0.1:5000 frame 0A 04 of 0 payload bytes refused: no device open "
            "with its settings loaded (2 refused)");
}

TEST_F(ClientWriterTest, WrongChecksumIsNotedOncePerRead) {
  Bytes bad = sim::ubxFrame(0x0A, 0x04, {});
  bad.back() ^= 1;
  writer.receive(Bytes{bad.begin(), bad.end()});
  writer.receive(Bytes{});
  EXPECT_TRUE(passed.empty());
  ASSERT_EQ(notes.lines.size(), 1u);
  EXPECT_NE(notes.lines[0].find("wrong checksum (1 so far)"), std::string::npos);
}

}  // namespace
}  // namespace gpsdo::share
