// SPDX-License-Identifier: BSD-3-Clause
// Ten thousand ticks of random plugging, switching and clicking.

#include <random>

#include "tests/app/frm_main_fixture.h"

namespace gpsdo::app::testing {
namespace {

// Mixes random plugging, switching and clicking with ticks, and checks after each tick that no
// device handle has leaked. act() picks one action by chance, clickSomething() picks a control,
// and some actions are handed to the pump to run at one of its coming calls. Both draw from one
// generator with a fixed seed, so the same code repeats the same sequence and a failing tick
// number can be reproduced.
class SoakTest : public FrmMainTest {
 protected:
  unsigned pick(unsigned count) { return static_cast<unsigned>(random() % count); }

  const std::string& anySerial() { return serials[pick(static_cast<unsigned>(serials.size()))]; }

  void clickSomething() {
    ui::MainWindow& g = w();
    ui::CheckBox* boxes[] = {&g.PPS,          &g.NMEA,        &g.FLL,         &g.OUT1EN,
                             &g.Out1power,    &g.Out2power,   &g.GNSS_GPS,    &g.GNSS_SBAS,
                             &g.GNSS_Galileo, &g.GNSS_BeiDou, &g.GNSS_GLONASS};
    ui::Button* buttons[] = {&g.FindFreq, &g.FindFreq2, &g.Factory, &g.Diagnostics};
    switch (pick(5)) {
      case 0:
      case 1:
        boxes[pick(std::size(boxes))]->userClick();
        break;
      case 2:
        buttons[pick(std::size(buttons))]->userClick();
        break;
      case 3:
        g.dynmodel.userSelect(static_cast<int>(pick(3)));
        break;
      default: {
        const char* texts[] = {"10000000", "0.9", "1600000001", "abc", "", "12,5", "7.25"};
        g.Out1Freq.userEdited(texts[pick(std::size(texts))]);
        g.Out1Freq.userKeyPress(13);
      }
    }
  }

  void act() {
    // Of 100 rolls, 3 unplug, 3 plug in, 4 switch device, 15 click now, 5 click from inside the
    // pump and 2 switch from inside it; the other 68 only let a tick pass.
    const unsigned roll = pick(100);
    if (roll < 3) {
      backend.unplug(anySerial());
    } else if (roll < 6) {
      backend.plug(anySerial());
    } else if (roll < 10) {
      if (w().SerNo.count() > 0) w().SerNo.userSelect(static_cast<int>(pick(w().SerNo.count())));
    } else if (roll < 25) {
      clickSomething();
    } else if (roll < 30) {
      pump.runAt(1 + static_cast<int>(pick(8)), [this] { clickSomething(); });
    } else if (roll < 32) {
      pump.runAt(1 + static_cast<int>(pick(8)), [this] {
        // Checked when the pump runs it, not when it is queued: the list may have emptied in
        // between.
        if (w().SerNo.count() > 0) w().SerNo.userSelect(0);
      });
    }
  }

  std::mt19937 random{20240305};
  // Must name the same devices as the test adds, since plug and unplug pick them by serial number.
  std::vector<std::string> serials{"D109", "D102", "S109", "D107"};
};

TEST_F(SoakTest, RandomUseLeavesOnlyTheCurrentDevicesHandlesOpen) {
  addDevice("D109");
  addDevice("D102", 0x0102);
  addDevice("S109", 0x0109, kSinglePid);
  addDevice("D107", 0x0107);
  start();
  for (int i = 0; i < 10000; ++i) {
    act();
    tick();
    ASSERT_EQ(backend.openHandleCount(), link().deviceFound ? 2 : 0) << "tick " << i;
    if (i % 500 == 0) clearReports();  // keep the request record small
  }
  frm->unload();
  EXPECT_EQ(backend.openHandleCount(), 0);
}

}  // namespace
}  // namespace gpsdo::app::testing
