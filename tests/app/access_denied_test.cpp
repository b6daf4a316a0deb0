// SPDX-License-Identifier: BSD-3-Clause
// While no device is open the Status line says why: a supported device that
// may not be opened (and nothing else of the window differs from a search
// that finds no device), one whose serial number cannot be read, or none.

#include <sstream>
#include <string>
#include <vector>

#include "sim/simulation_options.h"
#include "tests/app/frm_main_fixture.h"
#include "ui/access_notice.h"

namespace gpsdo::app::testing {
namespace {

// What a user could see of each control, one line each.
std::vector<std::string> describe(const ui::MainWindow& window, const std::string& leaveOut) {
  std::vector<std::string> lines;
  for (const ui::Control* control : window.controls()) {
    if (control->name() == leaveOut) continue;
    std::ostringstream line;
    const ui::Geometry& g = control->geometry();
    line << control->name() << " visible " << control->visible() << " enabled "
         << control->enabled() << " at " << g.left << ',' << g.top << ' ' << g.width << 'x'
         << g.height;
    if (const auto* label = dynamic_cast<const ui::Label*>(control)) {
      line << " caption '" << label->caption() << "' opaque " << label->opaque();
    } else if (const auto* box = dynamic_cast<const ui::TextBox*>(control)) {
      line << " text '" << box->text() << "'";
    } else if (const auto* check = dynamic_cast<const ui::CheckBox*>(control)) {
      line << " value " << check->value();
    } else if (const auto* list = dynamic_cast<const ui::ComboBox*>(control)) {
      line << " entries " << list->count() << " selected " << list->selectedIndex();
    }
    lines.push_back(line.str());
  }
  return lines;
}

class AccessDeniedTest : public FrmMainTest {
 protected:
  void expectNotice() {
    EXPECT_EQ(w().Status.caption(), ui::kAccessDeniedText);
    EXPECT_TRUE(w().Status.visible());
    EXPECT_TRUE(w().Status.opaque());
    EXPECT_FALSE(link().deviceFound);
  }
};

TEST_F(AccessDeniedTest, TheStatusLineSaysSoAndNothingElseDiffersFromNoDevice) {
  start();
  ticks(3);
  const std::vector<std::string> withoutDevice = describe(w(), "Status");
  EXPECT_EQ(w().Status.caption(), ui::kNoDeviceText);

  addDevice("LOCKED").faults.denyOpen = true;
  restart();
  expectNotice();
  EXPECT_EQ(describe(w(), "Status"), withoutDevice);
  ticks(3);
  expectNotice();
  EXPECT_EQ(describe(w(), "Status"), withoutDevice);
  EXPECT_EQ(backend.openHandleCount(), 0);
}

TEST_F(AccessDeniedTest, ADeviceThatOpensTakesTheStatusLineBack) {
  addDevice("LOCKED").faults.denyOpen = true;
  start();
  expectNotice();

  backend.device("LOCKED")->faults.denyOpen = false;  // the udev rule arrived
  tick();
  EXPECT_TRUE(link().deviceFound);
  EXPECT_TRUE(link().settingsLoaded);
  EXPECT_TRUE(w().Status.visible());
  EXPECT_EQ(w().Status.caption(), "");
  ticks(10);
  EXPECT_EQ(w().Status.caption(), " GPS signal OK");
  EXPECT_FALSE(w().Status.opaque());
}

// Given permission, the device opens and its firmware is refused: the notice
// is gone before the box about the firmware comes up.
TEST_F(AccessDeniedTest, TheNoticeGoesWhenTheDeviceOpensEvenWithRefusedFirmware) {
  addDevice("LOCKED", 0x0200).faults.denyOpen = true;
  start();
  expectNotice();

  std::vector<std::string> statusWhileBoxUp;
  messageBox.whileShowing = [&] { statusWhileBoxUp.push_back(w().Status.caption()); };
  backend.device("LOCKED")->faults.denyOpen = false;
  tick();
  ASSERT_TRUE(link().deviceFound);
  EXPECT_EQ(statusWhileBoxUp, (std::vector<std::string>{""}));
  EXPECT_EQ(w().Status.caption(), "");
  EXPECT_FALSE(w().Status.visible());  // the controls stay disabled
}

TEST_F(AccessDeniedTest, UnpluggingTheRefusedDeviceGivesWayToTheSearch) {
  addDevice("OPEN");
  start();
  ticks(10);
  ASSERT_FALSE(w().Status.opaque());  // signal OK
  backend.unplug("OPEN");
  addDevice("LOCKED").faults.denyOpen = true;
  ticks(2);
  expectNotice();

  backend.unplug("LOCKED");
  tick();
  EXPECT_TRUE(w().Status.visible());
  EXPECT_EQ(w().Status.caption(), ui::kNoDeviceText);

  backend.plug("OPEN");
  tick();
  EXPECT_TRUE(link().settingsLoaded);
  EXPECT_EQ(w().Status.caption(), "");
  EXPECT_FALSE(w().Status.opaque());  // as the last report left it
}

// Without a device the window said nothing at all: the Status line now says
// why none is open, and that the window keeps looking.
TEST_F(AccessDeniedTest, WithoutADeviceTheStatusLineSaysWhy) {
  std::vector<sim::SimulatedDeviceSpec> specs;
  std::string error;
  ASSERT_TRUE(sim::parseSimulateOption("dual:1.09:A:noserial", specs, error)) << error;
  start();
  EXPECT_EQ(w().Status.caption(), ui::kNoDeviceText);
  EXPECT_TRUE(w().Status.visible());
  EXPECT_TRUE(w().Status.opaque());

  sim::addSimulatedDevices(backend, specs);
  tick();
  EXPECT_EQ(w().Status.caption(), ui::kSerialNumberUnreadableText);
  EXPECT_TRUE(w().Status.visible());
  EXPECT_FALSE(link().deviceFound);

  addDevice("B");  // beside it, a device that opens shows its own state
  tick();
  EXPECT_TRUE(link().settingsLoaded);
  EXPECT_EQ(w().Status.caption(), "");
  EXPECT_EQ(w().lblSerialNumber.caption(), " B");
}

TEST_F(AccessDeniedTest, AnOpenDeviceBesideARefusedOneShowsItsOwnStatus) {
  addDevice("LOCKED").faults.denyOpen = true;
  addDevice("OPEN");
  start();
  EXPECT_TRUE(link().deviceFound);
  EXPECT_EQ(w().lblSerialNumber.caption(), " OPEN");
  EXPECT_NE(w().Status.caption(), ui::kAccessDeniedText);
}

}  // namespace
}  // namespace gpsdo::app::testing
