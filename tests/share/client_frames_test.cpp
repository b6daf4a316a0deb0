// SPDX-License-Identifier: BSD-3-Clause
#include "share/client_frames.h"

#include <gtest/gtest.h>

#include <vector>

#include "sim/ubx_frame.h"

namespace gpsdo::share {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct Seen {
  std::uint8_t cls;
  std::uint8_t id;
  Bytes payload;
  friend bool operator==(const Seen&, const Seen&) = default;
};

struct Header {
  std::uint8_t cls;
  std::uint8_t id;
  std::size_t declared;
  friend bool operator==(const Header&, const Header&) = default;
};

class ClientFramesTest : public ::testing::Test, private ClientFrames::Sink {
 protected:
  void feed(const Bytes& bytes, std::size_t largestPayload = 65535) {
    frames.feed(bytes, largestPayload, *this);
  }
  static Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }

  ClientFrames frames;
  std::vector<Seen> seen;
  std::vector<Header> headers;  // abandoned

 private:
  void frame(const UbxMessage& m) override {
    seen.push_back({m.messageClass, m.messageId, Bytes(m.payload.begin(), m.payload.end())});
  }
  void oversized(std::uint8_t cls, std::uint8_t id, std::size_t declared) override {
    headers.push_back({cls, id, declared});
  }
};

TEST_F(ClientFramesTest, WholeFramesInOrderWhereverTheReadsSplitThem) {
  const Bytes poll = sim::ubxFrame(0x0A, 0x04, {});
  const Bytes rate = sim::ubxFrame(0x06, 0x01, Bytes{0x01, 0x07, 1});
  const Bytes stream = concat({poll, rate, poll});
  for (std::size_t split = 0; split <= stream.size(); ++split) {
    seen.clear();
    feed(Bytes(stream.begin(), stream.begin() + static_cast<std::ptrdiff_t>(split)));
    feed(Bytes(stream.begin() + static_cast<std::ptrdiff_t>(split), stream.end()));
    ASSERT_EQ(seen.size(), 3u) << "split at " << split;
    EXPECT_EQ(seen[0], (Seen{0x0A, 0x04, {}}));
    EXPECT_EQ(seen[1], (Seen{0x06, 0x01, {0x01, 0x07, 1}}));
  }
}

TEST_F(ClientFramesTest, BadChecksumAndStrayBytesAreDroppedAndCounted) {
  Bytes bad = sim::ubxFrame(0x06, 0x01, Bytes{0x01, 0x07, 1});
  bad.back() ^= 0xFF;
  const Bytes good = sim::ubxFrame(0x0A, 0x04, {});
  feed(concat({{'$', 'G', 'P'}, bad, {0xB5, 0xB5}, good}));
  ASSERT_EQ(seen.size(), 1u);  // a second B5 may still start a frame
  EXPECT_EQ(seen[0], (Seen{0x0A, 0x04, {}}));
  EXPECT_EQ(frames.badChecksums(), 1u);
  EXPECT_EQ(frames.strayBytes(), 5u);  // "$GP" and two B5 that led nowhere
}

TEST_F(ClientFramesTest, TheLargestDeclaredFrameIsStillCollected) {
  const Bytes payload(65535, 0x5A);
  feed(sim::ubxFrame(0x06, 0x8A, payload));
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_EQ(seen[0].payload, payload);
}

// A stray header costs at most the longest frame the device takes, and a
// length beyond that is abandoned at once; the frames behind it all arrive.
TEST_F(ClientFramesTest, AStrayHeaderSwallowsAtMostOneFrameTheDeviceCouldTake) {
  constexpr std::size_t kRoom = 58;  // a 64-byte feature report
  const Bytes poll = sim::ubxFrame(0x0A, 0x04, {});
  struct Case {
    const char* what;
    Bytes stray;
    std::size_t pollsLost;
    std::vector<Header> abandoned;
  };
  const std::vector<Case> cases{
      {"length 65535", {0xB5, 0x62, 0x06, 0x8A, 0xFF, 0xFF}, 0, {{0x06, 0x8A, 65535}}},
      {"length 59", {0xB5, 0x62, 0x06, 0x8A, 59, 0x00}, 0, {{0x06, 0x8A, 59}}},
      {"header holding a sync pair",
       {0xB5, 0x62, 0xB5, 0x62, 0xFF, 0xFF},
       0,
       {{0xB5, 0x62, 65535}, {0xFF, 0xFF, 0x62B5}}},
      // 58 + 2 bytes taken as its payload and checksum: the next 8 polls.
      {"length 58", {0xB5, 0x62, 0x06, 0x8A, 58, 0x00}, 8, {}},
  };
  for (const Case& c : cases) {
    seen.clear();
    headers.clear();
    frames = ClientFrames();
    Bytes bytes = c.stray;
    for (int i = 0; i < 20; ++i) bytes.insert(bytes.end(), poll.begin(), poll.end());
    // Split after the header: the limit holds across reads too.
    feed(Bytes(bytes.begin(), bytes.begin() + 6), kRoom);
    feed(Bytes(bytes.begin() + 6, bytes.end()), kRoom);
    EXPECT_EQ(seen.size(), 20 - c.pollsLost) << c.what;
    EXPECT_EQ(headers, c.abandoned) << c.what;
  }
}

}  // namespace
}  // namespace gpsdo::share
