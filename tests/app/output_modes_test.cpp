// SPDX-License-Identifier: BSD-3-Clause
// 1PPS, NMEA, FLL and the low-power boxes.

#include "tests/app/frm_main_fixture.h"

namespace gpsdo::app::testing {
namespace {

using Lines = std::vector<std::string>;

// Clicks the option boxes of the main window and compares the exact list of reports that reach the
// simulated device, so both content and order count. A case with a device loads it first, drops
// the load's own reports with clearReports(), then clicks. Without that call the load's read and
// rate reports would be in the compared list. One box can change others, so the cases also check
// which neighbours are disabled, what the OUT1 field shows and where the focus ends up.
TEST_F(FrmMainTest, CheckingPpsTakesOverOut1AndSwitchesLowPowerOff) {
  addDevice("A1").settings.out1LowPower = true;
  start();
  ASSERT_EQ(w().Out1power.value(), 1);
  clearReports();
  w().PPS.userClick();
  // The second report comes from the low-power box itself: the 1PPS handler unchecks it, and that
  // change runs its own handler. The box was asserted to be checked above, since an unchecked one
  // would have nothing to change.
  EXPECT_EQ(reportsSent(), (Lines{"pps 1", "lowpower1 0"}));
  EXPECT_EQ(w().Out1Freq.text(), "1PPS");
  EXPECT_FALSE(w().Out1Freq.enabled());
  EXPECT_FALSE(w().FindFreq.enabled());
  EXPECT_FALSE(w().NMEA.enabled());
  EXPECT_FALSE(w().Out1power.enabled());
  EXPECT_EQ(w().Out1power.value(), 0);
}

TEST_F(FrmMainTest, CheckingPpsOnEarlyFirmwareLeavesLowPowerAlone) {
  addDevice("A1", 0x0102);
  start();
  clearReports();
  w().PPS.userClick();
  EXPECT_EQ(reportsSent(), (Lines{"pps 1"}));
  EXPECT_EQ(w().Out1Freq.text(), "1PPS");
}

TEST_F(FrmMainTest, UncheckingPpsReloadsTheDevicesFrequency) {
  sim::SimulatedDevice& device = addDevice("A1");
  start();
  w().PPS.userClick();
  // Changed while the field reads 1PPS, so 2000000 can only come from a fresh read of the device,
  // not from a frequency the window remembered.
  device.settings.out1Integer = 2000000;
  clearReports();
  w().PPS.userClick();
  EXPECT_EQ(reportsSent(), (Lines{"pps 0", "read", "rate 35 10", "rate 22 10", "rate 07 10"}));
  EXPECT_EQ(w().Out1Freq.text(), "2000000");
  EXPECT_TRUE(w().Out1Freq.enabled());
  EXPECT_TRUE(w().NMEA.enabled());
  EXPECT_TRUE(w().Out1Freq.hasFocus());
}

TEST_F(FrmMainTest, NmeaCheckedAndUnchecked) {
  addDevice("A1");
  start();
  clearReports();
  w().NMEA.userClick();
  EXPECT_EQ(reportsSent(), (Lines{"nmea 1"}));
  EXPECT_EQ(w().Out1Freq.text(), "NMEA");
  EXPECT_FALSE(w().PPS.enabled());
  EXPECT_FALSE(w().Out1Freq.enabled());
  EXPECT_TRUE(backend.device("A1")->settings.nmea);

  clearReports();
  w().NMEA.userClick();
  EXPECT_EQ(reportsSent(), (Lines{"nmea 0", "read", "rate 35 10", "rate 22 10", "rate 07 10"}));
  EXPECT_EQ(w().Out1Freq.text(), "10000000");
  EXPECT_TRUE(w().PPS.enabled());
}

TEST_F(FrmMainTest, FllSendsAndFocusesOut1FreqOnlyWhenItIsEnabled) {
  addDevice("A1");
  start();
  // Moves the focus to FLL first, so finding it on Out1Freq afterwards shows that the FLL handler
  // put it there.
  w().FLL.userFocused();
  w().FLL.userClick();
  EXPECT_TRUE(w().Out1Freq.hasFocus());

  w().PPS.userClick();
  w().FLL.userFocused();
  clearReports();
  w().FLL.userClick();
  // The second click unchecks FLL, hence 0. Out1Freq is disabled by 1PPS here, so the handler must
  // leave the focus alone.
  EXPECT_EQ(reportsSent(), (Lines{"fll 0"}));
  EXPECT_FALSE(w().Out1Freq.hasFocus());
}

TEST_F(FrmMainTest, Out1LowPowerSetsBothOutputsOnTheSingleOutputModel) {
  const std::pair<std::uint16_t, Lines> cases[] = {
      {kDualPid, {"lowpower1 1"}},
      {kSinglePid, {"lowpower1 1", "lowpower2 1"}},
  };
  for (const auto& [pid, expected] : cases) {
    SCOPED_TRACE(pid);
    const std::string serial = "P" + std::to_string(pid);
    addDevice(serial, 0x0109, pid);
    restart();
    clearReports();
    w().Out1power.userFocused();
    w().Out1power.userClick();
    EXPECT_EQ(reportsSent(), expected);
    if (pid == kSinglePid) {
      // One report, sent again with only its command code changed.
      const auto& requests = backend.requests();
      std::vector<std::vector<std::uint8_t>> sent;
      for (const auto& r : requests) {
        if (r.kind == sim::HidRequest::Kind::SetFeature) sent.push_back(r.bytes);
      }
      ASSERT_EQ(sent.size(), 2u);
      // Byte 1 carries the command code; with it made equal, the rest of the two reports must
      // match byte for byte.
      sent[1][1] = sent[0][1];
      EXPECT_EQ(sent[1], sent[0]);
    }
    EXPECT_TRUE(w().Out1power.hasFocus());
    backend.unplug(serial);
  }
}

TEST_F(FrmMainTest, LowPowerHandlersSendNothingOnFirmwareWithoutLowPower) {
  for (const std::uint16_t release : {std::uint16_t{0x0102}, std::uint16_t{0x0005}}) {
    SCOPED_TRACE(release);
    const std::string serial = "R" + std::to_string(release);
    addDevice(serial, release);
    restart();
    clearReports();
    w().Out2power.setValue(1 - w().Out2power.value());  // runs the handler even when disabled
    // For a box, 1 - value differs from the current value, so the change handler runs whichever
    // state the load left.
    w().Out1power.setValue(1 - w().Out1power.value());
    EXPECT_TRUE(reportsSent().empty());
    backend.unplug(serial);
  }
}

TEST_F(FrmMainTest, OptionClicksWithoutADeviceChangeOnlyTheWindow) {
  start();
  w().PPS.setValue(1);
  EXPECT_EQ(w().Out1Freq.text(), "1PPS");
  w().FLL.setValue(1);
  w().Out1power.setValue(1);
  EXPECT_TRUE(reportsSent().empty());
}

}  // namespace
}  // namespace gpsdo::app::testing
