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

class ClientFramesTest : public ::testing::Test {
 protected:
  void feed(const Bytes& bytes) { frames.feed(bytes, handler); }
  static Bytes concat(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
  }

  ClientFrames frames;
  std::vector<Seen> seen;
  ClientFrames::Handler handler = [this](const UbxMessage& m) {
    seen.push_back({m.messageClass, m.messageId, Bytes(m.payload.begin(), m.payload.end())});
  };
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

}  // namespace
}  // namespace gpsdo::share
