// SPDX-License-Identifier: BSD-3-Clause
// Startup, the timer's connection cycle, the change of device and shutdown.

#include <algorithm>

#include "sim/simulation_options.h"
#include "tests/app/frm_main_fixture.h"
#include "ui/access_notice.h"

namespace gpsdo::app::testing {
namespace {

using Kind = sim::HidRequest::Kind;

TEST_F(FrmMainTest, StartWithoutDeviceShowsAnEmptyDisabledWindowAndKeepsSearching) {
  start();
  EXPECT_EQ(shownWithDevice, std::vector<bool>{false});
  EXPECT_FALSE(link().deviceFound);
  EXPECT_TRUE(link().scanComplete);
  EXPECT_EQ(w().SerNo.count(), 0);
  EXPECT_FALSE(w().SerNo.enabled());
  EXPECT_FALSE(w().SerNo.visible());
  EXPECT_EQ(w().lblSerialNumber.caption(), "");
  EXPECT_EQ(w().Out1Freq.text(), "");
  EXPECT_FALSE(w().Diagnostics.enabled());
  EXPECT_FALSE(w().Out1Freq.enabled());
  EXPECT_TRUE(w().Timer.enabled());
  EXPECT_EQ(w().Timer.interval(), 100);

  tick();
  EXPECT_FALSE(link().deviceFound);
  addDevice("A1");
  tick();
  EXPECT_TRUE(link().deviceFound);
  EXPECT_TRUE(link().settingsLoaded);
  EXPECT_EQ(w().lblSerialNumber.caption(), " A1");
  EXPECT_TRUE(w().lblSerialNumber.visible());
  EXPECT_EQ(w().lblVersion.caption(), " 1.09");
  EXPECT_EQ(w().Out1Freq.text(), "10000000");
  EXPECT_TRUE(w().Diagnostics.enabled());
}

TEST_F(FrmMainTest, StartWithOneDeviceOpensItBeforeShowingAndLoadsAfter) {
  addDevice("A1");
  start();
  EXPECT_EQ(shownWithDevice, std::vector<bool>{true});
  EXPECT_TRUE(link().settingsLoaded);
  EXPECT_FALSE(w().SerNo.visible());
  EXPECT_EQ(w().lblSerialNumber.caption(), " A1");
  EXPECT_EQ(backend.openHandleCount(), 2);
}

TEST_F(FrmMainTest, StartWithTwoDevicesListsBothAndOpensTheLast) {
  addDevice("A1");
  addDevice("B2");
  start();
  EXPECT_TRUE(w().SerNo.visible());
  EXPECT_TRUE(w().SerNo.enabled());
  EXPECT_FALSE(w().lblSerialNumber.visible());
  EXPECT_EQ(w().SerNo.entries(), (std::vector<std::string>{"A1", "B2"}));
  EXPECT_EQ(w().SerNo.selectedIndex(), 1);
  EXPECT_EQ(link().devicePath, "/dev/sim/B2");
  EXPECT_TRUE(link().settingsLoaded);
  // The scan's own selections switched nothing: one device open, loaded once.
  EXPECT_EQ(backend.openHandleCount(), 2);
  const auto sent = reportsSent();
  EXPECT_EQ(std::count(sent.begin(), sent.end(), "read"), 1);
}

TEST_F(FrmMainTest, UnplugDropsTheLinkAndTheBarsThenClearsTheFieldsOnTheNextTick) {
  addDevice("A1");
  start();
  quietSky("A1");
  queueFrame("A1", sim::kIdNavSat, navSat({40, 41, 42}));
  queueFrame("A1", sim::kIdNavPvt, sim::navPvtPayload(sim::NavPvtFields{}));
  tick();
  EXPECT_EQ(w().Timer.interval(), 10);
  EXPECT_EQ(barsWithHeight(), 3);
  ASSERT_NE(w().UTC.caption(), "");
  ASSERT_NE(w().GPSposition.caption(), "");
  ASSERT_NE(w().Status.caption(), "");
  ASSERT_GT(w().Sat_average.height(), 0);

  backend.unplug("A1");
  tick();
  EXPECT_FALSE(link().deviceFound);
  EXPECT_FALSE(link().settingsLoaded);
  EXPECT_EQ(backend.openHandleCount(), 0);
  EXPECT_EQ(w().Timer.interval(), 100);
  EXPECT_EQ(barsWithHeight(), 0);
  for (const auto& bar : w().Sat) EXPECT_EQ(bar.top(), 1425);
  EXPECT_EQ(w().lblProduct.caption().empty(), false);  // cleared only by the next tick

  tick();
  EXPECT_EQ(w().lblProduct.caption(), "");
  EXPECT_EQ(w().Out1Freq.text(), "");
  EXPECT_EQ(w().Out2Freq.text(), "");
  EXPECT_EQ(w().UTC.caption(), "");
  EXPECT_EQ(w().GPSposition.caption(), "");
  EXPECT_EQ(w().Status.caption(), ui::kNoDeviceText);  // cleared, then the search says so
  EXPECT_EQ(w().Sat_average.height(), 0);
  EXPECT_EQ(w().dynmodel.count(), 0);
  EXPECT_FALSE(w().Diagnostics.enabled());

  backend.plug("A1");
  tick();
  EXPECT_TRUE(link().settingsLoaded);
}

TEST_F(FrmMainTest, SwitchingWithSerNoReopensWithoutResettingBarsAndKeepsTheListInView) {
  addDevice("A1");
  addDevice("B2");
  start();
  quietSky("B2");
  queueFrame("B2", sim::kIdNavSat, navSat({30, 31}));
  tick();
  ASSERT_EQ(barsWithHeight(), 2);
  clearReports();
  std::vector<bool> timerRunning;
  pauser.whilePausing = [&] { timerRunning.push_back(w().Timer.enabled()); };

  w().SerNo.userSelect(0);
  EXPECT_EQ(timerRunning, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(link().devicePath, "/dev/sim/A1");
  EXPECT_TRUE(link().settingsLoaded);
  EXPECT_FALSE(link().forceClose);
  EXPECT_TRUE(w().Timer.enabled());
  EXPECT_EQ(backend.openHandleCount(), 2);
  // The load resets the bars; the switch itself does not.
  EXPECT_EQ(barsWithHeight(), 0);
  EXPECT_TRUE(w().SerNo.visible());
  EXPECT_TRUE(w().SerNo.enabled());
  EXPECT_EQ(w().SerNo.entries(), (std::vector<std::string>{"A1", "B2"}));
  EXPECT_EQ(w().SerNo.text(), "A1");
  EXPECT_FALSE(w().lblSerialNumber.visible());
  EXPECT_EQ(reportsSent(),
            (std::vector<std::string>{"read", "rate 35 10", "rate 22 10", "rate 07 10"}));

  // And back again, the same way.
  clearReports();
  w().SerNo.userSelect(1);
  EXPECT_EQ(link().devicePath, "/dev/sim/B2");
  EXPECT_TRUE(w().SerNo.visible());
  EXPECT_TRUE(w().SerNo.enabled());
  EXPECT_EQ(w().SerNo.text(), "B2");
  EXPECT_EQ(reportsSent(),
            (std::vector<std::string>{"read", "rate 35 10", "rate 22 10", "rate 07 10"}));
}

TEST_F(FrmMainTest, SwitchingToRefusedFirmwareKeepsTheListInView) {
  addDevice("A200", 0x0200);
  addDevice("B109");
  start();
  w().SerNo.userSelect(0);
  EXPECT_TRUE(link().deviceFound);
  EXPECT_FALSE(link().settingsLoaded);
  EXPECT_TRUE(w().SerNo.visible());
  EXPECT_TRUE(w().SerNo.enabled());
  EXPECT_EQ(w().SerNo.text(), "A200");
}

// A read that fails once drops the link; the very next tick opens the device
// again, and the load that follows leaves the list as the scan showed it.
TEST_F(FrmMainTest, ADropReopenedOnTheNextTickKeepsTheListInView) {
  const auto dropAndReopen = [this](const std::string& serial) {
    backend.device(serial)->faults.failRead = true;
    tick();
    ASSERT_FALSE(link().deviceFound);
    backend.device(serial)->faults.failRead = false;
    tick();
    ASSERT_TRUE(link().settingsLoaded);
    EXPECT_EQ(w().SerNo.text(), serial);
  };

  addDevice("A1");
  start();
  dropAndReopen("A1");
  EXPECT_TRUE(w().lblSerialNumber.visible());
  EXPECT_EQ(w().lblSerialNumber.caption(), " A1");
  EXPECT_FALSE(w().SerNo.visible());

  addDevice("B2");
  restart();
  dropAndReopen("B2");
  EXPECT_TRUE(w().SerNo.visible());
  EXPECT_TRUE(w().SerNo.enabled());
  EXPECT_EQ(w().SerNo.entries(), (std::vector<std::string>{"A1", "B2"}));
  EXPECT_FALSE(w().lblSerialNumber.visible());
}

// No scan runs while a device is open, so a reload (after 1PPS is unticked,
// or in a factory reset) must leave the serial number as the scan showed it.
TEST_F(FrmMainTest, AReloadLeavesTheSerialNumberAsTheScanShowedIt) {
  addDevice("A1");
  start();
  w().PPS.userClick();
  w().PPS.userClick();
  ASSERT_EQ(w().Out1Freq.text(), "10000000");  // reloaded
  EXPECT_TRUE(w().lblSerialNumber.visible());
  EXPECT_EQ(w().lblSerialNumber.caption(), " A1");
  EXPECT_FALSE(w().SerNo.visible());

  addDevice("B2");
  restart();
  w().Factory.userClick();
  EXPECT_TRUE(w().SerNo.visible());
  EXPECT_TRUE(w().SerNo.enabled());
  EXPECT_EQ(w().SerNo.entries(), (std::vector<std::string>{"A1", "B2"}));
  EXPECT_FALSE(w().lblSerialNumber.visible());
  w().SerNo.userSelect(0);  // the chooser still works
  EXPECT_EQ(link().devicePath, "/dev/sim/A1");
  EXPECT_TRUE(link().settingsLoaded);
}

// A single-output device that is refused or fails to open must not give the
// window its model: with no device open, OUT2 keeps the state the dual-output
// device left it in.
TEST_F(FrmMainTest, ADeviceThatDoesNotOpenLeavesNoModelBehind) {
  addDevice("DUAL");
  sim::DeviceFaults& faults = addDevice("SINGLE", 0x0109, kSinglePid).faults;
  for (const bool denied : {false, true}) {
    SCOPED_TRACE(denied ? "refused" : "failed");
    faults.failOpen = !denied;
    faults.denyOpen = denied;
    backend.plug("DUAL");
    restart();
    ASSERT_EQ(link().devicePath, "/dev/sim/DUAL");
    ASSERT_TRUE(w().Out2Freq.enabled());
    backend.unplug("DUAL");
    ticks(2);  // the drop, then a search that opens nothing
    ASSERT_FALSE(link().deviceFound);
    EXPECT_EQ(link().vendorId, 0);
    EXPECT_EQ(link().productId, 0);
    EXPECT_TRUE(w().Out2Freq.enabled());
    EXPECT_TRUE(w().FindFreq2.enabled());
  }
}

TEST_F(FrmMainTest, ChoosingAJustUnpluggedSerialLeavesTheLinkDownUntilTheNextScan) {
  addDevice("A1");
  addDevice("B2");
  start();
  backend.unplug("A1");
  w().SerNo.userSelect(0);
  EXPECT_FALSE(link().deviceFound);
  EXPECT_TRUE(link().forceClose);
  EXPECT_EQ(backend.openHandleCount(), 0);
  EXPECT_TRUE(w().Timer.enabled());

  tick();
  EXPECT_TRUE(link().deviceFound);
  EXPECT_FALSE(link().forceClose);
  EXPECT_EQ(link().devicePath, "/dev/sim/B2");
  EXPECT_EQ(backend.openHandleCount(), 2);
}

TEST_F(FrmMainTest, ASwitchToAnUnpluggedDeviceInTheMiddleOfDecodingKeepsTheSearchInterval) {
  addDevice("A1");
  addDevice("B2");
  start();
  quietSky("B2");
  queueFrame("B2", sim::kIdNavPvt, sim::navPvtPayload(sim::NavPvtFields{}));
  backend.unplug("A1");
  pump.runAt(1, [this] { w().SerNo.userSelect(0); });  // NAV-PVT's position step
  tick();
  EXPECT_FALSE(link().deviceFound);
  EXPECT_EQ(w().Timer.interval(), 100);
}

// The bytes of one device never give the next one's window a frame: neither
// a frame they cut off and swallowed, nor what is left of a read when a switch
// happens in the middle of it.
TEST_F(FrmMainTest, ASwitchLeavesThePreviousDevicesBytesBehind) {
  addDevice("A1");
  addDevice("B2");
  start();
  quietSky("A1");
  quietSky("B2");
  sim::NavPvtFields pvt;
  pvt.lat = 515007292;
  const SwallowedPvt swallowed = swallowedPvt(pvt);
  backend.device("B2")->queueReceiverBytes(swallowed.first);
  tick();
  ASSERT_EQ(w().GPSposition.caption(), "");
  w().SerNo.userSelect(0);
  backend.device("A1")->queueReceiverBytes(swallowed.second);
  tick();
  EXPECT_EQ(w().GPSposition.caption(), "");
  EXPECT_FALSE(frm->navigation().positionReceived);
  EXPECT_FALSE(frm->navigation().latitude);

  // Back to B2 while its NAV-PVT is decoded: the NAV-SAT after it stays unread.
  queueFrame("A1", sim::kIdNavPvt, sim::navPvtPayload(pvt));
  queueFrame("A1", sim::kIdNavSat, navSat({40, 41}));
  pump.runAt(1, [this] { w().SerNo.userSelect(1); });  // NAV-PVT's position step
  tick();
  ASSERT_EQ(link().devicePath, "/dev/sim/B2");
  EXPECT_EQ(barsWithHeight(), 0);
  EXPECT_EQ(frm->chart().satelliteCount(), 0);
}

// A device whose serial number cannot be read is neither listed nor opened.
TEST_F(FrmMainTest, ADeviceWithAnUnreadableSerialNumberIsLeftOut) {
  std::vector<sim::SimulatedDeviceSpec> specs;
  std::string error;
  ASSERT_TRUE(sim::parseSimulateOption("dual:1.09:A:noserial,single:1.07:B", specs, error));
  sim::addSimulatedDevices(backend, specs);
  start();
  EXPECT_EQ(w().SerNo.entries(), (std::vector<std::string>{"B"}));
  EXPECT_EQ(w().lblSerialNumber.caption(), " B");
  EXPECT_EQ(link().devicePath, "sim:1");
  for (const sim::HidRequest& request : backend.requests()) {
    EXPECT_NE(request.path, "sim:0") << "a request to the device without serial number";
  }
}

TEST_F(FrmMainTest, EveryKindOfTickEndsWithOneTurnOfTheEventPump) {
  start();
  const auto pumpsOfOneTick = [this] {
    const int before = pump.calls();
    tick();
    return pump.calls() - before;
  };
  EXPECT_EQ(pumpsOfOneTick(), 1) << "searching";
  addDevice("A1");
  EXPECT_EQ(pumpsOfOneTick(), 1) << "opening";
  quietSky("A1");
  EXPECT_EQ(pumpsOfOneTick(), 1) << "reading";
  backend.unplug("A1");
  EXPECT_EQ(pumpsOfOneTick(), 1) << "dropping";
}

TEST_F(FrmMainTest, ClosingWhileConnectedUnsubscribesBeforeClosingTheHandles) {
  addDevice("A1");
  start();
  tick();
  clearReports();
  frm->unload();
  EXPECT_FALSE(w().Timer.enabled());
  EXPECT_FALSE(link().scanComplete);
  EXPECT_EQ(reportsSent(), (std::vector<std::string>{"rate 35 0", "rate 22 0", "rate 07 0"}));
  EXPECT_EQ(backend.openHandleCount(), 0);
  std::vector<Kind> kinds;
  for (const auto& r : backend.requests()) {
    if (r.kind == Kind::SetFeature || r.kind == Kind::Close) kinds.push_back(r.kind);
  }
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::SetFeature, Kind::SetFeature, Kind::SetFeature,
                                      Kind::Close, Kind::Close}));
  // The selection handler is dead from now on.
  w().SerNo.onClick();
  EXPECT_EQ(backend.openHandleCount(), 0);
}

TEST_F(FrmMainTest, ClosingWithoutDeviceSendsAndClosesNothing) {
  start();
  clearReports();
  frm->unload();
  for (const auto& r : backend.requests()) {
    EXPECT_NE(r.kind, Kind::SetFeature);
    EXPECT_NE(r.kind, Kind::Close);
  }
}

TEST_F(FrmMainTest, AnEmptyReadSetsTheFastIntervalAndChangesNothingElse) {
  addDevice("A1");
  start();
  ASSERT_EQ(w().Timer.interval(), 100);
  const std::string status = w().Status.caption();
  const auto flags = link().statusFlags;
  w().Timer.fire();  // no simulated time has passed: nothing is queued
  EXPECT_EQ(w().Timer.interval(), 10);
  EXPECT_EQ(w().Status.caption(), status);
  EXPECT_EQ(link().statusFlags, flags);
}

TEST_F(FrmMainTest, ATickNeverRunsInsideAnotherTick) {
  addDevice("A1");
  start();
  const auto reads = [this] {
    const auto& requests = backend.requests();
    return std::count_if(requests.begin(), requests.end(),
                         [](const auto& r) { return r.kind == Kind::ReadInput; });
  };
  clearReports();
  pump.runAt(1, [this] { w().Timer.fire(); });  // the toolkit fires again mid-tick
  tick();
  EXPECT_EQ(reads(), 1);
  tick();  // and the guard is released afterwards
  EXPECT_EQ(reads(), 2);
}

}  // namespace
}  // namespace gpsdo::app::testing
