// SPDX-License-Identifier: BSD-3-Clause
// The settings load by firmware version and model, and the enabling rules.

#include "tests/app/frm_main_fixture.h"

namespace gpsdo::app::testing {
namespace {

// Brings the window up on simulated devices of several releases, models and settings blocks, and
// checks what the load leaves in the boxes, the link and the list of reports. A device's settings
// are changed before the start, restart, switch or reconnecting tick that loads them, since the
// load reads them there. Loading sets boxes whose handlers otherwise send commands, so several
// cases also check that the load held those commands back. A FirmwareCase pairs one release with
// the state expected after loading.
struct FirmwareCase {
  std::uint16_t release;
  const char* versionCaption;
  int rate;
  bool lowPowerEnabled;
  int out1powerValue;  // the device holds OUT1 low power on
  bool receiverOptionsEnabled;
  int dynmodelEntries;
  int gpsValue;
  int antennaCurrent;
};

TEST_F(FrmMainTest, LoadReadsWhatTheFirmwareOffers) {
  const FirmwareCase cases[] = {
      {0x0102, " 1.02", 1, false, 0, false, 0, 0, -1},
      {0x0106, " 1.06", 10, true, 1, false, 0, 0, -1},
      {0x0107, " 1.07", 10, true, 1, true, 3, 1, -1},
      {0x0109, " 1.09", 10, true, 1, true, 3, 1, 23},
      {0x0005, " 0.05", 10, true, 0, true, 0, 0, -1},
  };
  std::string previous;
  for (const FirmwareCase& c : cases) {
    SCOPED_TRACE(c.versionCaption);
    if (!previous.empty()) backend.unplug(previous);
    // A serial number of its own per release makes each pass a different device; the earlier one
    // is unplugged above, so only one is attached.
    previous = "S" + std::to_string(c.release);
    sim::SimulatedDevice& device = addDevice(previous, c.release);
    // Held on for every release, so a 0 in out1powerValue means the load did not show it, as at
    // 1.02 and 0.05.
    device.settings.out1LowPower = true;
    device.settings.dynamicModel = 8;
    restart();

    EXPECT_EQ(w().lblVersion.caption(), c.versionCaption);
    const std::string rate = " " + std::to_string(c.rate);
    EXPECT_EQ(reportsSent(), (std::vector<std::string>{"read", "rate 35" + rate, "rate 22" + rate,
                                                       "rate 07" + rate}));
    EXPECT_TRUE(link().settingsLoaded);
    EXPECT_EQ(w().Out1power.enabled(), c.lowPowerEnabled);
    EXPECT_EQ(w().Out2power.enabled(), c.lowPowerEnabled);
    EXPECT_EQ(w().Out1power.value(), c.out1powerValue);
    EXPECT_EQ(w().dynmodel.enabled(), c.receiverOptionsEnabled);
    EXPECT_EQ(w().dynmodel_label.enabled(), c.receiverOptionsEnabled);
    EXPECT_EQ(w().GNSS_GLONASS.enabled(), c.receiverOptionsEnabled);
    EXPECT_EQ(w().dynmodel.count(), c.dynmodelEntries);
    EXPECT_EQ(w().GNSS_GPS.value(), c.gpsValue);
    EXPECT_EQ(link().antennaCurrent, c.antennaCurrent);
    if (c.dynmodelEntries > 0) {
      EXPECT_EQ(w().dynmodel.text(), "Airborne");
    }
    EXPECT_TRUE(w().Out1Freq.enabled());
    EXPECT_TRUE(w().Out2Freq.enabled());
    EXPECT_TRUE(w().Factory.enabled());
    EXPECT_TRUE(w().Out1Freq.hasFocus());
    EXPECT_EQ(w().Out1Freq.caret(), 99);
    EXPECT_EQ(messageBox.shown.size(), 0u);
  }
}

TEST_F(FrmMainTest, LoadPausesFiveMillisecondsThreeTimes) {
  addDevice("A1");
  start();
  // The list is compared whole, so an added, dropped or changed pause fails; together they take 15
  // ms.
  EXPECT_EQ(pauser.pauses, (std::vector<int>{5, 5, 5}));
}

TEST_F(FrmMainTest, NewerMajorFirmwareIsRefusedWithTheMessage) {
  addDevice("A1", 0x0200);
  start();
  ASSERT_EQ(messageBox.shown.size(), 1u);
  EXPECT_EQ(messageBox.shown[0].first, "Unsupported Hardware");
  EXPECT_EQ(messageBox.shown[0].second,
            "Download new software from\r\nhttps://maker.test/\r\nto use with QZT-5820 "
            "firmware 2.00");
  EXPECT_EQ(w().lblVersion.caption(), " 2.00");
  // Found but not loaded is a state of its own: the device stays open while commands are held
  // back.
  EXPECT_FALSE(link().settingsLoaded);
  EXPECT_TRUE(link().deviceFound);
  EXPECT_TRUE(reportsSent().empty());
  EXPECT_FALSE(w().Diagnostics.enabled());
  EXPECT_FALSE(w().Out1Freq.enabled());
  EXPECT_FALSE(w().PPS.enabled());
  // Still read: the device stays open, and a command click sends nothing.
  tick();
  EXPECT_TRUE(link().deviceFound);
  // Changing the value runs the box's handler even though the settings were not loaded, and that
  // handler must send nothing.
  w().OUT1EN.setValue(0);
  EXPECT_TRUE(reportsSent().empty());
}

TEST_F(FrmMainTest, SingleOutputModelDisablesTheSecondOutputButShowsItsFrequency) {
  sim::SimulatedDevice& device = addDevice("A1", 0x0109, kSinglePid);
  device.settings.out2Integer = 5000000;
  start();
  for (const ui::Control* c : std::initializer_list<const ui::Control*>{
           &w().Out2Freq, &w().FindFreq2, &w().NMEA, &w().Out2power, &w().PPS}) {
    EXPECT_FALSE(c->enabled()) << c->name();
  }
  EXPECT_TRUE(w().Out1power.enabled());
  EXPECT_EQ(w().Out2Freq.text(), "5000000");
}

TEST_F(FrmMainTest, ShortBlockGivesWholeHertzOnOut1Only) {
  sim::SimulatedDevice& device = addDevice("A1");
  device.settings.blockFormat = 0;
  device.settings.out1Integer = 10000000;
  // Outputs are off here because OUT1EN reads 1 when the block sets nothing, as the next test
  // shows; only a 0 proves that the short block was read.
  device.settings.outputsEnabled = false;
  start();
  EXPECT_EQ(w().Out1Freq.text(), "10000000");
  EXPECT_EQ(w().Out2Freq.text(), "");
  EXPECT_EQ(w().OUT1EN.value(), 0);
  EXPECT_TRUE(link().settingsLoaded);
}

TEST_F(FrmMainTest, UnknownBlockFormatSetsNothingButStillLoads) {
  sim::SimulatedDevice& device = addDevice("A1");
  device.settings.blockFormat = 2;
  start();
  EXPECT_EQ(w().Out1Freq.text(), "");
  EXPECT_EQ(w().OUT1EN.value(), 1);
  EXPECT_TRUE(link().settingsLoaded);
  EXPECT_TRUE(w().Diagnostics.enabled());
}

TEST_F(FrmMainTest, FractionalFrequenciesShowInTheUsersNotation) {
  decimalSeparator = ',';
  sim::SimulatedDevice& device = addDevice("A1");
  device.settings.out1Integer = 0;
  // The fraction counts in units of 2^-32 Hz: 0xE6666666 / 2^32 = 0.8999999999068677, shown to 15
  // significant digits, and 0x80000000 / 2^32 = 0.5.
  device.settings.out1Fraction = 0xE6666666;
  device.settings.out2Integer = 10;
  device.settings.out2Fraction = 0x80000000;
  start();
  EXPECT_EQ(w().Out1Freq.text(), "0,899999999906868");
  EXPECT_EQ(w().Out2Freq.text(), "10,5");
}

TEST_F(FrmMainTest, PpsFromTheBlockTakesOverOut1AndDropsItsLowPower) {
  sim::SimulatedDevice& device = addDevice("A1");
  device.settings.pps = true;
  // Both are on in the block, a pair that the window does not leave standing: taking over OUT1
  // drops its low power.
  device.settings.out1LowPower = true;
  start();
  EXPECT_EQ(w().PPS.value(), 1);
  EXPECT_EQ(w().Out1Freq.text(), "1PPS");
  EXPECT_FALSE(w().Out1Freq.enabled());
  EXPECT_FALSE(w().FindFreq.enabled());
  EXPECT_FALSE(w().NMEA.enabled());
  EXPECT_EQ(w().Out1power.value(), 0);
  EXPECT_FALSE(w().Out1power.enabled());
  // The 1PPS handler unchecked it while the load still held its commands back.
  EXPECT_EQ(reportsSent(),
            (std::vector<std::string>{"read", "rate 35 10", "rate 22 10", "rate 07 10"}));
}

TEST_F(FrmMainTest, NmeaFromTheBlockTakesOverOut1) {
  sim::SimulatedDevice& device = addDevice("A1");
  device.settings.nmea = true;
  start();
  EXPECT_EQ(w().NMEA.value(), 1);
  EXPECT_EQ(w().Out1Freq.text(), "NMEA");
  EXPECT_FALSE(w().Out1Freq.enabled());
  EXPECT_FALSE(w().FindFreq.enabled());
  EXPECT_FALSE(w().PPS.enabled());
}

TEST_F(FrmMainTest, LeavingPpsOnTheDeviceReloadsFromInsideTheLoad) {
  sim::SimulatedDevice& device = addDevice("A1");
  device.settings.pps = true;
  start();
  ASSERT_EQ(w().PPS.value(), 1);
  device.settings.pps = false;
  device.settings.out1Integer = 5000000;
  backend.unplug("A1");
  // This tick notices the loss. The PPS box keeps its check, so the block read on reconnecting has
  // something to change.
  tick();
  backend.plug("A1");
  tick();  // reconnects: the load unchecks PPS, whose handler reloads from inside it
  EXPECT_EQ(w().PPS.value(), 0);
  EXPECT_EQ(w().Out1Freq.text(), "5000000");
  EXPECT_TRUE(w().Out1Freq.enabled());
  EXPECT_TRUE(link().settingsLoaded);
}

TEST_F(FrmMainTest, SwitchingToFirmwareWithoutReceiverOptionsLeavesItsBoxesUncheckedAndDisabled) {
  addDevice("A102", 0x0102);
  // 0x47 is 71 = 64+4+2+1, so GPS, SBAS, Galileo and GLONASS are checked and BeiDou is not.
  // Unchecking them in turn sends 71-1=70, 70-2=68, 68-4=64 and 64-64=0; BeiDou has nothing to
  // uncheck and sends no report.
  addDevice("B109").settings.gnssMask = 0x47;
  start();
  ASSERT_EQ(w().GNSS_GPS.value(), 1);
  clearReports();
  // Entry 0 is A102; start() had opened B109, as the checked GPS box shows.
  w().SerNo.userSelect(0);
  // Every box that the rules uncheck still reports the mask left behind.
  EXPECT_EQ(reportsSent(), (std::vector<std::string>{"read", "rate 35 1", "rate 22 1", "rate 07 1",
                                                     "gnss 70", "gnss 68", "gnss 64", "gnss 0"}));
  for (const ui::CheckBox* box :
       {&w().GNSS_GPS, &w().GNSS_SBAS, &w().GNSS_Galileo, &w().GNSS_BeiDou, &w().GNSS_GLONASS}) {
    EXPECT_EQ(box->value(), 0) << box->name();
    EXPECT_FALSE(box->enabled()) << box->name();
  }
  EXPECT_FALSE(w().dynmodel.enabled());
  EXPECT_EQ(w().dynmodel.count(), 0);
}

// One loaded mask with the boxes expected after the rules ran, which may hold fewer systems than
// the mask.
struct MaskCase {
  std::uint8_t mask;
  int gps, sbas, galileo, beidou, glonass;             // values after the load
  bool gpsOn, sbasOn, galileoOn, beidouOn, glonassOn;  // enabled after the load
};

TEST_F(FrmMainTest, LoadedMasksAreSettledByTheExclusionRulesWithoutSending) {
  // 0x4F and 73 both hold GPS, BeiDou and GLONASS (1+8+64), so BeiDou is unchecked and disabled.
  // 72 is 8+64 and shuts out GPS, SBAS and Galileo; 9 is 1+8 and shuts out only GLONASS.
  const MaskCase cases[] = {
      {0x4F, 1, 1, 1, 0, 1, true, true, true, false, true},
      {73, 1, 0, 0, 0, 1, true, true, true, false, true},
      {72, 0, 0, 0, 1, 1, false, false, false, true, true},
      {9, 1, 0, 0, 1, 0, true, true, true, true, false},
  };
  for (const MaskCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mask));
    const std::string serial = "M" + std::to_string(c.mask);
    addDevice(serial).settings.gnssMask = c.mask;
    restart();
    // No tick runs before the checks, so the window still shows the state this mask was loaded to.
    backend.unplug(serial);
    const auto& g = w();
    EXPECT_EQ(g.GNSS_GPS.value(), c.gps);
    EXPECT_EQ(g.GNSS_SBAS.value(), c.sbas);
    EXPECT_EQ(g.GNSS_Galileo.value(), c.galileo);
    EXPECT_EQ(g.GNSS_BeiDou.value(), c.beidou);
    EXPECT_EQ(g.GNSS_GLONASS.value(), c.glonass);
    EXPECT_EQ(g.GNSS_GPS.enabled(), c.gpsOn);
    EXPECT_EQ(g.GNSS_SBAS.enabled(), c.sbasOn);
    EXPECT_EQ(g.GNSS_Galileo.enabled(), c.galileoOn);
    EXPECT_EQ(g.GNSS_BeiDou.enabled(), c.beidouOn);
    EXPECT_EQ(g.GNSS_GLONASS.enabled(), c.glonassOn);
    // The link keeps the mask as read, even where the rules dropped BeiDou from the boxes.
    EXPECT_EQ(link().gnssMask, c.mask);
    // rfind with position 0 finds the word only at the start of the line, so this rejects any gnss
    // report.
    for (const auto& line : reportsSent()) EXPECT_NE(line.rfind("gnss", 0), 0u) << line;
  }
}

TEST_F(FrmMainTest, DynamicModelCodeSelectsItsEntry) {
  // Codes 3 and 2 both show Stationary, while the link keeps the code itself, so a loaded 3 is not
  // turned into 2.
  const std::pair<std::uint8_t, const char*> cases[] = {
      {3, "Stationary"}, {0, "Portable"}, {8, "Airborne"}, {2, "Stationary"}};
  addDevice("A1");
  for (const auto& [code, entry] : cases) {
    backend.device("A1")->settings.dynamicModel = code;
    restart();
    EXPECT_EQ(w().dynmodel.text(), entry) << static_cast<int>(code);
    EXPECT_EQ(link().dynamicModelCode, code);
    for (const auto& line : reportsSent()) EXPECT_NE(line.rfind("dynmodel", 0), 0u) << line;
  }
}

}  // namespace
}  // namespace gpsdo::app::testing
