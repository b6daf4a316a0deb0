// SPDX-License-Identifier: BSD-3-Clause
// User actions that run from the event pump in the middle of a tick's decoding.

#include <ostream>

#include "tests/app/frm_main_fixture.h"

namespace gpsdo::app::testing {
namespace {

// Runs a device switch or a factory reset from inside the event pump while a NAV-SAT or NAV-PVT
// message is still being decoded, then checks that both the message and the link come out whole.
// The case's pumpCall picks the pump call at which the action fires, so it must match where the
// decoder pumps. After the tick the interrupted message must have been shown in full and the
// chosen device must be loaded, and two further ticks must leave it so.
enum class Message { NavSat, NavPvt };
enum class Action { SwitchDevice, FactoryReset };

struct ReentrancyCase {
  Message message;
  Action action;
  int pumpCall;  // 3: after the third NAV-SAT block; 1: NAV-PVT's position step
};
void PrintTo(const ReentrancyCase& c, std::ostream* os) {
  *os << (c.action == Action::SwitchDevice ? "SwitchDevice" : "FactoryReset") << " during "
      << (c.message == Message::NavSat ? "NavSat" : "NavPvt");
}

class ReentrancyTest : public FrmMainTest, public ::testing::WithParamInterface<ReentrancyCase> {};

TEST_P(ReentrancyTest, TheInterruptedDecodingFinishesOnAConsistentLink) {
  const ReentrancyCase c = GetParam();
  addDevice("A1");
  addDevice("B2");
  start();
  // B2 is the device in use, so selecting entry 0 below is a real switch to A1.
  ASSERT_EQ(link().devicePath, "/dev/sim/B2");
  quietSky("B2");
  if (c.message == Message::NavSat) {
    queueFrame("B2", sim::kIdNavSat, navSat({30, 32, 34, 36, 38, 40}));
  } else {
    queueFrame("B2", sim::kIdNavPvt, sim::navPvtPayload(sim::NavPvtFields{}));
  }
  // Guards against a pass in which the pump never reached pumpCall and nothing was interrupted.
  bool ran = false;
  pump.runAt(c.pumpCall, [&] {
    ran = true;
    if (c.action == Action::SwitchDevice) {
      w().SerNo.userSelect(0);
    } else {
      w().Factory.userClick();
    }
  });
  clearReports();
  tick();

  ASSERT_TRUE(ran);
  EXPECT_TRUE(link().deviceFound);
  EXPECT_TRUE(link().settingsLoaded);
  EXPECT_FALSE(link().forceClose);
  // Two handles belong to one open device; a higher count would mean the switch or reset left old
  // ones open.
  EXPECT_EQ(backend.openHandleCount(), 2);
  EXPECT_EQ(link().devicePath, c.action == Action::SwitchDevice ? "/dev/sim/A1" : "/dev/sim/B2");
  if (c.action == Action::FactoryReset) {
    EXPECT_EQ(reportsSent().back(), "dynmodel 2");
  }
  if (c.message == Message::NavSat) {
    EXPECT_EQ(frm->chart().satelliteCount(), 6);
    // (30+32+34+36+38+40)/6 = 35, so the blocks decoded before and after the interruption both
    // count.
    EXPECT_EQ(frm->chart().averageCno(), 35);
  } else {
    EXPECT_TRUE(frm->navigation().positionReceived);
    EXPECT_EQ(w().UTC.caption(), " 2024.03.05 14:07:09");
  }
  // The link goes on from where the handler left it.
  tick();
  tick();
  EXPECT_TRUE(link().settingsLoaded);
  EXPECT_EQ(backend.openHandleCount(), 2);
}

INSTANTIATE_TEST_SUITE_P(MidDecoding, ReentrancyTest,
                         ::testing::Values(ReentrancyCase{Message::NavSat, Action::SwitchDevice, 3},
                                           ReentrancyCase{Message::NavSat, Action::FactoryReset, 3},
                                           ReentrancyCase{Message::NavPvt, Action::SwitchDevice, 1},
                                           ReentrancyCase{Message::NavPvt, Action::FactoryReset,
                                                          1}));

}  // namespace
}  // namespace gpsdo::app::testing
