// SPDX-License-Identifier: BSD-3-Clause
#include "share/client_writer.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <vector>

#include "sim/ubx_frame.h"
#include "tests/share/recording_notes.h"

namespace gpsdo::share {
namespace {

using Bytes = std::vector<std::uint8_t>;

class ClientWriterTest : public ::testing::Test {
 protected:
  Bytes polls(std::size_t count) const {
    Bytes all;
    for (std::size_t i = 0; i < count; ++i) all.insert(all.end(), poll.begin(), poll.end());
    return all;
  }
  void drain() {
    while (queue.size() > 0) queue.sendNext();
  }

  const Bytes poll = sim::ubxFrame(0x0A, 0x04, {});
  gnss::UbxPassResult answer = gnss::UbxPassResult::Sent;
  std::size_t room = 58;  // a 64-byte feature report
  std::uint32_t connection = 1;
  std::vector<Bytes> passed;  // class, id, payload
  testing::RecordingNotes notes;
  FrameQueue queue{
      {[this](std::uint8_t cls, std::uint8_t id, std::span<const std::uint8_t> payload) {
         Bytes message{cls, id};
         message.insert(message.end(), payload.begin(), payload.end());
         passed.push_back(message);
         return answer;
       },
       [this] { return room; }, [this] { return connection; }},
      &notes,
      QueueLimits{4, 6, 1024}};
  ClientWriter writer{queue, &notes, "127.0.0.1:5000"};
};

TEST_F(ClientWriterTest, FramesWaitInTheQueueAndGoOneByOneInOrder) {
  Bytes read = poll;
  const Bytes rate = sim::ubxFrame(0x06, 0x01, Bytes{0x01, 0x07, 1});
  read.insert(read.end(), rate.begin(), rate.end());
  read.insert(read.end(), rate.begin(), rate.begin() + 3);  // the rest comes later
  writer.receive(read);
  writer.receive(Bytes(rate.begin() + 3, rate.end()));
  EXPECT_TRUE(passed.empty());  // reading never waits for the device
  EXPECT_EQ(writer.waiting(), 3u);

  queue.sendNext();
  EXPECT_EQ(passed.size(), 1u);
  drain();
  EXPECT_EQ(passed, (std::vector<Bytes>{
                        {0x0A, 0x04}, {0x06, 0x01, 0x01, 0x07, 1}, {0x06, 0x01, 0x01, 0x07, 1}}));
  EXPECT_EQ(writer.sent(), 3u);
  EXPECT_TRUE(notes.lines.empty());
}

// Per client 4, in all 6 frames: a second client finds the rest of the room.
TEST_F(ClientWriterTest, AFullQueueRefusesFramesWithOneNotePerRead) {
  ClientWriter other{queue, &notes, "127.0.0.1:5001"};
  writer.receive(polls(10));
  other.receive(polls(10));
  EXPECT_EQ(writer.waiting(), 4u);
  EXPECT_EQ(other.waiting(), 2u);
  EXPECT_EQ(writer.refused(), 6u);
  EXPECT_EQ(other.refused(), 8u);
  EXPECT_EQ(notes.lines,
            (std::vector<std::string>{
                "ubx-server 127.0.0.1:5000 queue full: 6 frames refused (6 refused)",
                "ubx-server 127.0.0.1:5001 queue full: 8 frames refused (8 refused)"}));
  drain();
  EXPECT_EQ(passed.size(), 6u);
  writer.receive(polls(1));  // room again
  EXPECT_EQ(writer.waiting(), 1u);
}

TEST_F(ClientWriterTest, RefusedFramesAreCountedAndNoted) {
  writer.receive(sim::ubxFrame(0x06, 0x8A, Bytes(100, 0)));  // refused at its header
  answer = gnss::UbxPassResult::TooLong;
  writer.receive(sim::ubxFrame(0x06, 0x8A, Bytes(50, 0)));
  drain();
  answer = gnss::UbxPassResult::NotReady;
  writer.receive(poll);
  drain();
  room = 0;
  writer.receive(sim::ubxFrame(0x06, 0x01, Bytes{0x01, 0x07, 1}));
  EXPECT_EQ(writer.refused(), 4u);
  EXPECT_EQ(writer.sent(), 0u);
  EXPECT_EQ(notes.lines,
            (std::vector<std::string>{
                "ubx-server 127.0.0.1:5000 frame 06 8A of 100 payload bytes refused: longer than "
                "a feature report (1 refused)",
                "ubx-server 127.0.0.1:5000 frame 06 8A of 50 payload bytes refused: longer than "
                "a feature report (2 refused)",
                "ubx-server 127.0.0.1:5000 frame 0A 04 of 0 payload bytes refused: no device "
                "open with its settings loaded (3 refused)",
                "ubx-server 127.0.0.1:5000 frame 06 01 of 3 payload bytes refused: no device "
                "open with its settings loaded (4 refused)"}));
}

TEST_F(ClientWriterTest, WrongChecksumIsNotedOncePerRead) {
  Bytes bad = sim::ubxFrame(0x0A, 0x04, {});
  bad.back() ^= 1;
  writer.receive(Bytes{bad.begin(), bad.end()});
  writer.receive(Bytes{});
  drain();
  EXPECT_TRUE(passed.empty());
  ASSERT_EQ(notes.lines.size(), 1u);
  EXPECT_NE(notes.lines[0].find("wrong checksum (1 so far)"), std::string::npos);
}

// A backlog accepted for one device is never passed to the next: after a
// switch, or a drop and reopen, the frames still waiting are refused.
TEST_F(ClientWriterTest, FramesWaitingAcrossASwitchOfDeviceAreRefused) {
  writer.receive(polls(3));
  queue.sendNext();
  connection = 2;
  drain();
  writer.receive(polls(1));
  drain();
  EXPECT_EQ(passed.size(), 2u);  // the first, and the one accepted for the new device
  EXPECT_EQ(writer.sent(), 2u);
  EXPECT_EQ(writer.refused(), 2u);
  EXPECT_EQ(notes.lines,
            (std::vector<std::string>{"ubx-server 127.0.0.1:5000 frame 0A 04 of 0 payload bytes "
                                      "refused: accepted for another connection of the device (1 "
                                      "refused)",
                                      "ubx-server 127.0.0.1:5000 frame 0A 04 of 0 payload bytes "
                                      "refused: accepted for another connection of the device (2 "
                                      "refused)"}));
}

// The queue's own timer keeps the device's pacing between frames.
TEST_F(ClientWriterTest, TheTimerSpacesTheFrames) {
  std::vector<qint64> at;
  QElapsedTimer clock;
  FrameQueue timed{{[&](std::uint8_t, std::uint8_t, std::span<const std::uint8_t>) {
                      at.push_back(clock.nsecsElapsed());
                      return gnss::UbxPassResult::Sent;
                    },
                    [] { return std::size_t{58}; },
                    {}},
                   nullptr};
  ClientWriter client{timed, nullptr, "c"};
  clock.start();
  client.receive(polls(5));
  while (at.size() < 5 && clock.elapsed() < 10000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
    QThread::usleep(200);
  }
  ASSERT_EQ(at.size(), 5u);
  for (std::size_t i = 1; i < at.size(); ++i) {
    EXPECT_GE(at[i] - at[i - 1], (kFramePauseMs - 1) * 1'000'000) << i;  // timer granularity
  }
}

}  // namespace
}  // namespace gpsdo::share
