// SPDX-License-Identifier: BSD-3-Clause
// The factory reset: its exact report sequence and pacing by firmware and model.

#include "tests/app/frm_main_fixture.h"

namespace gpsdo::app::testing {
namespace {

using Lines = std::vector<std::string>;

Lines reload(int rate) {
  const std::string r = " " + std::to_string(rate);
  return {"read", "rate 35" + r, "rate 22" + r, "rate 07" + r};
}

Lines concat(std::initializer_list<Lines> parts) {
  Lines all;
  for (const Lines& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

TEST_F(FrmMainTest, FactoryResetOnCurrentFirmwareSendsTheWholePacedSequence) {
  addDevice("A1");
  start();
  clearReports();
  pauser.pauses.clear();
  w().Factory.userClick();
  EXPECT_EQ(
      reportsSent(),
      concat({{"lowpower1 0", "lowpower2 0", "f1 10000000+0", "f2 10000000+0", "fll 0", "pps 0"},
              reload(10),
              {"nmea 0"},
              reload(10),
              {"gnss 71", "dynmodel 2"}}));
  EXPECT_EQ(pauser.pauses, (std::vector<int>{10, 10, 10, 10, 10, 5, 5, 5, 10, 5, 5, 5, 10}));
  EXPECT_TRUE(w().Out1Freq.hasFocus());
  EXPECT_EQ(w().Out1Freq.caret(), 99);
  EXPECT_EQ(link().gnssMask, 0x47);
  EXPECT_EQ(link().dynamicModelCode, 2);
}

TEST_F(FrmMainTest, FactoryResetOnEarlyFirmwareSkipsLowPowerAndReceiverOptions) {
  addDevice("A1", 0x0102);
  start();
  clearReports();
  pauser.pauses.clear();
  w().Factory.userClick();
  EXPECT_EQ(reportsSent(), concat({{"f1 10000000+0", "f2 10000000+0", "fll 0", "pps 0"},
                                   reload(1),
                                   {"nmea 0"},
                                   reload(1)}));
  EXPECT_EQ(pauser.pauses, (std::vector<int>{10, 10, 10, 5, 5, 5, 10, 5, 5, 5}));
}

TEST_F(FrmMainTest, FactoryResetOnTheSingleOutputModelSetsOut2ThreeTimes) {
  addDevice("A1", 0x0109, kSinglePid);
  start();
  clearReports();
  w().Factory.userClick();
  EXPECT_EQ(reportsSent(), concat({{"lowpower1 0", "lowpower2 0", "lowpower2 0", "f1 10000000+0",
                                    "f2 10000000+0", "f2 10000000+0", "fll 0", "pps 0"},
                                   reload(10),
                                   {"nmea 0"},
                                   reload(10),
                                   {"gnss 71", "dynmodel 2"}}));
}

TEST_F(FrmMainTest, FactoryResetFromNonFactoryWindowChangesAndSendsEveryBox) {
  sim::SimulatedDevice& device = addDevice("A1");
  device.settings.fll = true;
  device.settings.out2LowPower = true;
  device.settings.outputsEnabled = false;
  device.settings.gnssMask = 0x09;  // GPS and BeiDou
  device.settings.dynamicModel = 8;
  start();
  clearReports();
  w().Factory.userClick();
  const Lines sent = reportsSent();
  // The box changes announce themselves first, then the paced sequence follows.
  EXPECT_EQ(Lines(sent.begin(), sent.begin() + 2), (Lines{"outputs 3", "fll 0"}));
  EXPECT_EQ(sent.back(), "dynmodel 2");
  EXPECT_EQ(device.settings.gnssMask, 0x47);
  EXPECT_EQ(device.settings.dynamicModel, 2);
  EXPECT_FALSE(device.settings.fll);
  EXPECT_FALSE(device.settings.out2LowPower);
  EXPECT_TRUE(device.settings.outputsEnabled);
  EXPECT_EQ(w().GNSS_BeiDou.value(), 0);
  EXPECT_EQ(w().GNSS_GLONASS.value(), 1);
  EXPECT_EQ(w().dynmodel.text(), "Stationary");
}

class FactoryResetFromModeTest : public FrmMainTest,
                                 public ::testing::WithParamInterface<std::string> {};

// Unchecking the mode reloads the device's frequencies into the fields; the
// reset still sends the factory frequencies, not those.
TEST_P(FactoryResetFromModeTest, SendsTheFactoryFrequencies) {
  const std::string mode = GetParam();
  sim::SimulatedDevice& device = addDevice("A1");
  (mode == "pps" ? device.settings.pps : device.settings.nmea) = true;
  device.settings.out1Integer = 5;
  device.settings.out2Integer = 7000000;
  start();
  clearReports();
  w().Factory.userClick();
  EXPECT_EQ(
      reportsSent(),
      concat({{mode + " 0"},
              reload(10),
              {"lowpower1 0", "lowpower2 0", "f1 10000000+0", "f2 10000000+0", "fll 0", "pps 0"},
              reload(10),
              {"nmea 0"},
              reload(10),
              {"gnss 71", "dynmodel 2"}}));
  EXPECT_EQ(device.settings.out1Integer, 10000000);
  EXPECT_EQ(device.settings.out2Integer, 10000000);
  EXPECT_EQ(w().Out1Freq.text(), "10000000");
  EXPECT_EQ(w().Out2Freq.text(), "10000000");
  EXPECT_TRUE(w().Out1Freq.enabled());
}

INSTANTIATE_TEST_SUITE_P(OneModeOn, FactoryResetFromModeTest, ::testing::Values("pps", "nmea"));

TEST_F(FrmMainTest, FactoryResetWithoutADeviceChangesOnlyTheWindow) {
  start();
  w().Factory.onClick();  // the button is disabled; its handler must not send on its own
  EXPECT_TRUE(reportsSent().empty());
  // The factory frequencies were checked, then the 1PPS handler's reload emptied the fields.
  EXPECT_EQ(w().Out1Freq.backColour(), ui::Colour::fixed(255, 255, 255));
  EXPECT_EQ(w().Out2Freq.backColour(), ui::Colour::fixed(255, 255, 255));
  EXPECT_EQ(w().Out1Freq.text(), "");
}

}  // namespace
}  // namespace gpsdo::app::testing
