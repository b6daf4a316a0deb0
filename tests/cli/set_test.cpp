// SPDX-License-Identifier: BSD-3-Clause
// set, factory-reset and blink through the window's handlers, on simulated devices.

#include "sim/simulated_device.h"
#include "tests/cli/cli_fixture.h"

namespace gpsdo::cli::testing {
namespace {

// The device is written as model:firmware:serial, so "dual:1.09:A" is a dual-output model with
// firmware 1.09 that the backend looks up as "A". One run changes several settings, and the test
// then checks both ends: the state the simulated device holds, and the status text printed
// afterwards.
TEST_F(CliTest, SetSendsThroughTheHandlersAndPrintsWhatTheDeviceHolds) {
  plugIn("dual:1.09:A");
  ASSERT_EQ(run({"set", "out1=10.1", "out2=5e6", "fll=on", "out2-low-power=on", "gnss=gps,beidou",
                 "dynmodel=airborne", "outputs=off"}),
            0)
      << errors;
  const sim::DeviceSettings& held = backend.device("A")->settings;
  EXPECT_EQ(held.out1Integer, 10);
  // The fraction is counted in units of 1/2^32 Hz: 0.1 * 4294967296 = 429496729.6, which rounds to
  // 429496730 = 0x1999999A. That rounding is why the printed exact value is slightly above 10.1.
  EXPECT_EQ(held.out1Fraction, 0x1999999Au);
  EXPECT_EQ(held.out2Integer, 5000000);
  EXPECT_TRUE(held.fll);
  EXPECT_TRUE(held.out2LowPower);
  // Each system is one bit of the mask: gps 0x01 plus beidou 0x08 gives 0x09. Elsewhere in these
  // tests sbas is 0x02, galileo 0x04 and glonass 0x40.
  EXPECT_EQ(held.gnssMask, 0x09);
  EXPECT_EQ(held.dynamicModel, 8);
  EXPECT_FALSE(held.outputsEnabled);
  EXPECT_NE(output.find("OUT1:           10.1000000000931 Hz (exact "
                        "10.1000000000931322574615478515625 Hz"),
            std::string::npos)
      << output;
  EXPECT_NE(output.find("GNSS:           gps,beidou\n"), std::string::npos) << output;
}

// The user names only out1, yet the expectations read the out2 fields, because on this model a
// frequency or low-power change has to reach both. Half a hertz is 2^31 units of 1/2^32 Hz, hence
// the fraction 0x80000000.
TEST_F(CliTest, SetOnTheSingleOutputModelSendsOut1ToBothOutputs) {
  plugIn("single:1.09:A");
  ASSERT_EQ(run({"set", "out1=12345.5", "out1-low-power=on"}), 0) << errors;
  const sim::DeviceSettings& held = backend.device("A")->settings;
  EXPECT_EQ(held.out2Integer, 12345);
  EXPECT_EQ(held.out2Fraction, 0x80000000u);
  EXPECT_TRUE(held.out1LowPower);
  EXPECT_TRUE(held.out2LowPower);
}

TEST_F(CliTest, SetLeavesAndEntersTheOut1ModesInTheRightOrder) {
  plugIn("dual:1.09:A");
  // The state is put straight into the simulated device, so the run starts with OUT1 already
  // carrying 1PPS. An OUT1 frequency is refused while 1PPS stays on, so pps=off has to take effect
  // before out1=1000 can.
  backend.device("A")->settings.pps = true;
  ASSERT_EQ(run({"set", "pps=off", "out1=1000"}), 0) << errors;
  EXPECT_FALSE(backend.device("A")->settings.pps);
  EXPECT_EQ(backend.device("A")->settings.out1Integer, 1000);

  // The second run continues from the state the first one left. Entering NMEA does not erase the
  // frequency: the status shows the mode and still gives 1000 Hz as the exact value.
  ASSERT_EQ(run({"set", "nmea=on"}), 0) << errors;
  EXPECT_TRUE(backend.device("A")->settings.nmea);
  EXPECT_NE(output.find("OUT1:           NMEA (exact 1000 Hz)"), std::string::npos) << output;
}

// GPS, SBAS and Galileo form one group, BeiDou and GLONASS one each, and the three groups cannot
// all be on. Starting from 0x08 | 0x40 = 0x48, the first group can be ticked only after another
// group is released, so the order of the changes matters on the way to 0x01 | 0x02 = 0x03.
TEST_F(CliTest, SetChangesTheSatelliteSystemsAcrossTheExclusion) {
  plugIn("dual:1.09:A");
  backend.device("A")->settings.gnssMask = 0x48;  // BeiDou and GLONASS: the first group disabled
  ASSERT_EQ(run({"set", "gnss=gps,sbas"}), 0) << errors;
  EXPECT_EQ(backend.device("A")->settings.gnssMask, 0x03);
  // An empty selection is a valid request and must clear the mask, not count as a missing value.
  ASSERT_EQ(run({"set", "gnss=none"}), 0) << errors;
  EXPECT_EQ(backend.device("A")->settings.gnssMask, 0x00);
}

// Both expected values are checked in every case, so a case that sets only one of them gives the
// default for the other: mask 0x47 or dynamic model 2.
struct HeldCase {
  const char* name;
  const char* device;  // holding what the window's controls cannot show as it is
  const char* item;
  std::uint8_t gnssMask;
  std::uint8_t dynamicModel;
};

class SetFromAnyHeldStateTest : public CliTest, public ::testing::WithParamInterface<HeldCase> {};

// The controls already show what is asked, so a plain click would send nothing.
TEST_P(SetFromAnyHeldStateTest, ReachesWhatIsAsked) {
  const HeldCase& c = GetParam();
  // The test looks the device up as "A", so each case's device text must carry that serial.
  // Optional gnss= and dynmodel= parts after it preset the held state.
  plugIn(c.device);
  ASSERT_EQ(run({"set", c.item}), 0) << errors;
  EXPECT_EQ(backend.device("A")->settings.gnssMask, c.gnssMask);
  EXPECT_EQ(backend.device("A")->settings.dynamicModel, c.dynamicModel);
}

// The masks add up from the system bits. 0x49 is GPS, BeiDou and GLONASS, and asking for
// gps,glonass must leave 0x41; 0x57 is 0x47 plus the unnamed bit 0x10, which has to go. The last
// argument turns each name into part of the test's name, so names must be unique and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetFromAnyHeldStateTest,
    ::testing::Values(
        // The exclusion unchecked BeiDou when the settings were loaded.
        HeldCase{"ThreeGroups", "dual:1.09:A:gnss=0x49", "gnss=gps,glonass", 0x41, 2},
        HeldCase{"AllFive", "dual:1.09:A:gnss=0x4F", "gnss=gps,sbas,galileo,glonass", 0x47, 2},
        // Bits that no box shows.
        HeldCase{"UnknownBit", "dual:1.09:A:gnss=0x57", "gnss=gps,sbas,galileo,glonass", 0x47, 2},
        HeldCase{"OnlyUnknownBits", "dual:1.09:A:gnss=0xB0", "gnss=none", 0x00, 2},
        HeldCase{"BeiDouAndGlonass", "dual:1.09:A:gnss=0x4F", "gnss=beidou,glonass", 0x48, 2},
        // Code 3 shows as Stationary, which sends 2.
        HeldCase{"OtherDynamicModel", "dual:1.09:A:dynmodel=3", "dynmodel=stationary", 0x47, 2}),
    [](const ::testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

TEST_F(CliTest, SetValuesAreCaseInsensitive) {
  plugIn("dual:1.09:A");
  ASSERT_EQ(run({"set", "fll=ON", "outputs=Off", "gnss=GPS,Glonass", "dynmodel=Airborne"}), 0)
      << errors;
  const sim::DeviceSettings& held = backend.device("A")->settings;
  EXPECT_TRUE(held.fll);
  EXPECT_FALSE(held.outputsEnabled);
  EXPECT_EQ(held.gnssMask, 0x41);
  EXPECT_EQ(held.dynamicModel, 8);
}

// The hook switches fll off again while the command waits, after the setting was sent and before
// it is read back. The command must therefore judge by the read-back, return its own exit code,
// and still print the state the device really holds.
TEST_F(CliTest, SetFailsWhenTheDeviceDoesNotHoldIt) {
  plugIn("dual:1.09:A");
  onSleep = [this](std::int64_t) { backend.device("A")->settings.fll = false; };
  EXPECT_EQ(run({"set", "fll=on"}), code(ExitCode::NotHeld));
  EXPECT_NE(errors.find("does not hold what was set: fll (asked on, holds off)"), std::string::npos)
      << errors;
  EXPECT_NE(output.find("FLL:            off"), std::string::npos) << output;
}

// The message is only a part of the expected error text, so wording around it may change without
// breaking a case.
struct RefusedCase {
  const char* name;
  const char* device;
  std::vector<std::string> items;
  ExitCode code;
  const char* message;
};

class SetRefusedTest : public CliTest, public ::testing::WithParamInterface<RefusedCase> {};

// Nothing at all is sent when any item is refused.
TEST_P(SetRefusedTest, SendsNothing) {
  const RefusedCase& c = GetParam();
  plugIn(c.device);
  std::vector<std::string> arguments{"set"};
  arguments.insert(arguments.end(), c.items.begin(), c.items.end());
  // Plugging in may already have caused traffic; clearing here leaves only the reports of the run
  // under test to be examined below.
  backend.clearRequests();
  EXPECT_EQ(run(arguments), code(c.code));
  EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  // Loading the settings sends reports of its own, so the test cannot demand silence. It checks
  // the second byte of each report instead, and at() throws on a report too short to have one.
  for (const auto& report : backend.featureReportsSent()) {
    EXPECT_EQ(report.at(1), 8) << "only the subscriptions of the load may go out";
  }
}

// Usage covers values that cannot be read, are out of range or contradict each other; NotSupported
// covers requests the model or firmware has no setting for. Even switching such a setting off is
// refused, as with nmea=off on 1.07. Several cases put a valid fll=on first, so a command that
// sent items one by one before checking them all would be caught.
INSTANTIATE_TEST_SUITE_P(
    Cases, SetRefusedTest,
    ::testing::Values(
        RefusedCase{"TooLow",
                    "dual",
                    {"fll=on", "out1=0.89"},
                    ExitCode::Usage,
                    "out1: \"0.89\" is not a frequency in hertz from 0.9 up to"},
        RefusedCase{
            "TooHigh", "dual", {"out2=1600000001"}, ExitCode::Usage, "out2: \"1600000001\""},
        RefusedCase{"NotANumber", "dual", {"out1=ten"}, ExitCode::Usage, "out1: \"ten\""},
        RefusedCase{
            "UnknownKey", "dual", {"volume=11"}, ExitCode::Usage, "unknown setting \"volume\""},
        RefusedCase{"NoEquals", "dual", {"fll"}, ExitCode::Usage, "\"fll\" is not KEY=VALUE"},
        RefusedCase{
            "Twice", "dual", {"fll=on", "fll=off"}, ExitCode::Usage, "\"fll\" is given twice"},
        RefusedCase{
            "BadSwitch", "dual", {"pps=maybe"}, ExitCode::Usage, "pps: \"maybe\" is not on"},
        RefusedCase{"BadSystem", "dual", {"gnss=gps,qzss"}, ExitCode::Usage, "gnss: \"gps,qzss\""},
        RefusedCase{"ThreeGroups",
                    "dual",
                    {"gnss=galileo,beidou,glonass"},
                    ExitCode::Usage,
                    "cannot all be on"},
        RefusedCase{
            "BadModel", "dual", {"dynmodel=marine"}, ExitCode::Usage, "dynmodel: \"marine\""},
        RefusedCase{"Nothing", "dual", {}, ExitCode::Usage, "nothing to set"},
        RefusedCase{
            "BothModes", "dual", {"pps=on", "nmea=on"}, ExitCode::Usage, "either 1PPS or NMEA"},
        RefusedCase{"Out1UnderPps",
                    "dual",
                    {"pps=on", "out1=5"},
                    ExitCode::Usage,
                    "out1: OUT1 carries 1PPS"},
        RefusedCase{"LowPowerUnderNmea",
                    "dual",
                    {"nmea=on", "out1-low-power=on"},
                    ExitCode::Usage,
                    "out1-low-power: OUT1 carries NMEA"},
        RefusedCase{"Out2OnSingle",
                    "single",
                    {"fll=on", "out2=5"},
                    ExitCode::NotSupported,
                    "out2: the single-output model has no OUT2"},
        RefusedCase{"PpsOnSingle",
                    "single",
                    {"pps=on"},
                    ExitCode::NotSupported,
                    "pps: the single-output model has no 1PPS output"},
        RefusedCase{"NmeaBefore108",
                    "dual:1.07",
                    {"nmea=off"},
                    ExitCode::NotSupported,
                    "nmea: needs firmware 1.08 or later (this device has 1.07)"},
        RefusedCase{"LowPowerBefore103",
                    "dual:1.02",
                    {"out1-low-power=off"},
                    ExitCode::NotSupported,
                    "out1-low-power: needs firmware 1.03 or later"},
        RefusedCase{"ReceiverBefore107",
                    "dual:1.06",
                    {"fll=on", "dynmodel=portable"},
                    ExitCode::NotSupported,
                    "dynmodel: needs firmware 1.07 or later"}),
    [](const ::testing::TestParamInfo<RefusedCase>& info) { return std::string(info.param.name); });

// Each field is first moved away from its default, so a reset that skipped one would show. Since
// held is a reference, the checks after the run read the device's current state and not a copy.
TEST_F(CliTest, FactoryResetPutsEverythingBack) {
  plugIn("dual:1.09:A");
  sim::DeviceSettings& held = backend.device("A")->settings;
  held.fll = true;
  held.out2Integer = 5;
  held.gnssMask = 0x01;
  held.dynamicModel = 8;
  ASSERT_EQ(run({"factory-reset"}), 0) << errors;
  EXPECT_FALSE(held.fll);
  EXPECT_EQ(held.out2Integer, 10000000);
  EXPECT_EQ(held.gnssMask, 0x47);
  EXPECT_EQ(held.dynamicModel, 2);
  EXPECT_NE(output.find("Dynamic model:  stationary"), std::string::npos) << output;
}

// With two devices plugged in, the counters show that only the one named by --serial was reached.
// The last run adds a surplus word, which must be refused as a usage error.
TEST_F(CliTest, BlinkBlinksTheChosenDevice) {
  plugIn("dual:1.09:A,dual:1.09:B");
  ASSERT_EQ(run({"blink", "--serial", "B"}), 0) << errors;
  EXPECT_EQ(backend.device("A")->settings.blinkCount, 0);
  EXPECT_EQ(backend.device("B")->settings.blinkCount, 1);
  EXPECT_EQ(run({"blink", "--serial", "B", "now"}), code(ExitCode::Usage));
}

}  // namespace
}  // namespace gpsdo::cli::testing
