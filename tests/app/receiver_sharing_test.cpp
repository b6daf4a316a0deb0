// SPDX-License-Identifier: BSD-3-Clause
// The window's receiver stream seen from outside, and UBX messages sent in.

#include <vector>

#include "tests/app/frm_main_fixture.h"
#include "tests/sim/ubx_reader.h"

namespace gpsdo::app::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Watches the receiver bytes that the window passes on while it runs, and sends UBX messages
// through it. Collector appends every slice and counts the calls. ReceiverSharingTest registers it
// in its constructor, so it is in place before start(). Each test then empties it just before the
// part it measures.
struct Collector : device::ReceiverByteObserver {
  Bytes bytes;
  std::size_t calls = 0;
  void receiverBytes(std::span<const std::uint8_t> slice) override {
    bytes.insert(bytes.end(), slice.begin(), slice.end());
    ++calls;
  }
};

class ReceiverSharingTest : public FrmMainTest {
 protected:
  ReceiverSharingTest() { receiverObserver = &collector; }
  Collector collector;
};

TEST_F(ReceiverSharingTest, ObserverGetsEveryReceiverByteOfTheReportsUnchanged) {
  addDevice("A");
  start();
  quietSky("A");
  tick();
  // Resets bytes and count together by assignment, which keeps the object at the address already
  // registered.
  collector = Collector{};
  const Bytes frame = sim::ubxFrame(sim::kClassNav, sim::kIdNavClock, Bytes(20, 0x42));
  backend.device("A")->queueReceiverBytes(frame);
  tick();
  // The frame is 20 payload bytes plus 8 of UBX framing, 28 in all; 33 bytes of padding fill the
  // slice to 61.
  ASSERT_EQ(collector.bytes.size(), 61u);  // one 64-byte report: the frame, then padding
  EXPECT_EQ(Bytes(collector.bytes.begin(), collector.bytes.begin() + 28), frame);
  EXPECT_EQ(collector.calls, 1u);  // one call per report
}

TEST_F(ReceiverSharingTest, PassUbxIsGatedAndItsAnswerComesBackInTheStream) {
  addDevice("A");
  start();
  quietSky("A");
  EXPECT_EQ(frm->passUbx(0x0A, 0x04, {}), gnss::UbxPassResult::Sent);
  EXPECT_EQ(frm->passUbx(0x06, 0x8A, Bytes(59, 0)), gnss::UbxPassResult::TooLong);
  collector.bytes.clear();
  tick();
  const auto stream = sim::testing::readUbxStream(collector.bytes);
  ASSERT_FALSE(stream.frames.empty());
  EXPECT_EQ(stream.frames.back().cls, 0x0A);
  EXPECT_EQ(stream.frames.back().id, 0x04);

  backend.unplug("A");
  // Lets the window notice the unplugging before the next call.
  tick();
  EXPECT_EQ(frm->passUbx(0x0A, 0x04, {}), gnss::UbxPassResult::NotReady);
}

}  // namespace
}  // namespace gpsdo::app::testing
