// SPDX-License-Identifier: BSD-3-Clause
// list and status on simulated devices, and the exit codes of failures.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <iostream>

#include "cli/device_fleet.h"
#include "cli/metrics_page.h"
#include "device/supported_models.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/decimal_comma_locale.h"

namespace gpsdo::cli::testing {
namespace {

// Runs gpsdo-cli on simulated devices and checks its text, its JSON, its metrics page and its exit
// codes. The usual case plugs devices in, may change their settings or faults directly, runs a
// command and reads output or errors, which each run() replaces. JSON objects go through
// parsedObject(), which gives an empty object for text that does not parse, so a broken document
// shows up as missing keys. Tables of cases feed the parameterised tests, and two tests build a
// metrics page straight from a fleet or a snapshot.
QJsonObject parsedObject(const std::string& text) {
  return QJsonDocument::fromJson(QByteArray::fromStdString(text)).object();
}

TEST_F(CliTest, ListGivesSerialModelFirmwareAndPathOfEveryDevice) {
  plugIn("dual:1.09:A,single:1.07:B");
  EXPECT_EQ(run({"list"}), 0);
  // One line per device with tab-separated fields, in the order the devices were plugged in.
  EXPECT_EQ(output, "A\tdual\t1.09\tsim:0\nB\tsingle\t1.07\tsim:1\n");

  EXPECT_EQ(run({"list", "--json"}), 0);
  const QJsonArray devices = QJsonDocument::fromJson(QByteArray::fromStdString(output)).array();
  ASSERT_EQ(devices.size(), 2);
  EXPECT_EQ(devices[1].toObject()["serial"].toString(), "B");
  EXPECT_EQ(devices[1].toObject()["model"].toString(), "single");
  EXPECT_EQ(devices[1].toObject()["firmware"].toString(), "1.07");
  EXPECT_EQ(devices[1].toObject()["path"].toString(), "sim:1");
}

// Opening by serial number would find the first of them twice.
TEST_F(CliTest, ListShowsEachOfTwoDevicesWithOneSerialNumberAsItIs) {
  plugIn("dual:1.0A:X,single:1.02:X");
  EXPECT_EQ(run({"list"}), 0) << errors;
  EXPECT_EQ(output, "X\tdual\t1.0A\tsim:0\nX\tsingle\t1.02\tsim:1\n");
  // A shared serial number is no error for list: both lines stay, where status with the same
  // --serial ends with SeveralDevices.
  EXPECT_EQ(run({"list", "--serial", "X"}), 0) << errors;
  EXPECT_EQ(output, "X\tdual\t1.0A\tsim:0\nX\tsingle\t1.02\tsim:1\n");

  backend.device("X")->faults.failOpen = true;  // the first of them
  // A device that cannot be opened is left out, and the exit code stays 0 with the other one still
  // listed.
  EXPECT_EQ(run({"list"}), 0) << errors;
  EXPECT_EQ(output, "X\tsingle\t1.02\tsim:1\n");
}

TEST_F(CliTest, StatusShowsTheExactFrequencyBehindTheShownOne) {
  plugIn("dual:1.09:A");
  // 0x1999999A is 429496730, and 429496730 / 2^32 = 0.1000000000931322574615478515625.
  backend.device("A")->settings.out2Fraction = 0x1999999A;  // 10.1 Hz
  backend.device("A")->settings.out2Integer = 10;
  ASSERT_EQ(run({"status", "--json", "--no-wait"}), 0) << errors;
  const QJsonObject status = parsedObject(output);
  EXPECT_EQ(status["serial"].toString(), "A");
  EXPECT_EQ(status["model"].toString(), "dual");
  EXPECT_EQ(status["firmware"].toString(), "1.09");
  const QJsonObject out2 = status["settings"].toObject()["out2"].toObject();
  // 15 significant digits, as the window shows a frequency.
  EXPECT_EQ(out2["shown"].toString().toStdString(), "10.1000000000931");
  EXPECT_EQ(out2["exact"].toString().toStdString(), "10.1000000000931322574615478515625");
  // Exact minus shown: 10.1000000000931322574... less 10.1000000000931 leaves
  // 0.0000000000000322574..., so the two strings add up to the value held.
  EXPECT_EQ(out2["difference"].toString().toStdString(), "0.0000000000000322574615478515625");
  // A whole number of hertz is shown in full, so nothing is left over.
  EXPECT_EQ(status["settings"].toObject()["out1"].toObject()["difference"].toString().toStdString(),
            "0");
}

TEST_F(CliTest, StatusWaitsForTheFirstNavigationMessages) {
  plugIn("dual:1.09:A");
  ASSERT_EQ(run({"status", "--json"}), 0) << errors;
  const QJsonObject live = parsedObject(output)["live"].toObject();
  EXPECT_EQ(live["status"].toString(), "GPS signal OK");
  EXPECT_TRUE(live["signal-ok"].toBool());
  EXPECT_TRUE(live["utc"].isString());
  EXPECT_NEAR(live["latitude"].toDouble(), 51.4779, 1e-6);
  EXPECT_GT(live["satellites"].toInt(), 0);
  // Simulated time: the run must end by itself once the messages arrive, within 3 s.
  EXPECT_LE(now, 3000);

  EXPECT_EQ(run({"status"}), 0);
  EXPECT_NE(output.find("Status:         GPS signal OK\n"), std::string::npos) << output;
}

// One device and waiting mode, with the live keys expected to hold a number and those expected to
// be null. The two lists of each case together cover the same seven keys, so a key added to one
// case belongs in all three.
struct KnownCase {
  const char* name;
  const char* device;
  bool wait;
  std::vector<const char*> known, unknown;  // keys of live: a number, or null
  const char* position;                     // the text's Position line
};

class LiveKnownTest : public CliTest, public ::testing::WithParamInterface<KnownCase> {};

// Nothing reads 0 that has not been received: no position without a fix.
TEST_P(LiveKnownTest, LiveKeysAreNullUntilReceived) {
  const KnownCase& c = GetParam();
  plugIn(c.device);
  std::vector<std::string> arguments{"status"};
  if (!c.wait) arguments.push_back("--no-wait");
  // The text form is checked first, then the same command with --json; both must agree that a
  // position not received is not shown as 0.
  ASSERT_EQ(run(arguments), 0) << errors;
  EXPECT_NE(output.find(std::string("\nPosition:       ") + c.position + "\n"), std::string::npos)
      << output;
  arguments.push_back("--json");
  ASSERT_EQ(run(arguments), 0) << errors;
  const QJsonObject live = parsedObject(output)["live"].toObject();
  for (const char* key : c.known) EXPECT_TRUE(live[key].isDouble()) << key << output;
  // isNull() holds for an explicit null only. An absent key is undefined and fails here, so the
  // keys must be present even when nothing is known.
  for (const char* key : c.unknown) EXPECT_TRUE(live[key].isNull()) << key << output;
}

// NoFix sits between the other two: messages arrive, so fix type, satellite count and clock drift
// are numbers, while the position and the average signal stay null.
INSTANTIATE_TEST_SUITE_P(
    Cases, LiveKnownTest,
    ::testing::Values(KnownCase{"NothingYet",
                                "dual:1.09:A",
                                false,
                                {},
                                {"fix-type", "latitude", "longitude", "altitude", "satellites",
                                 "average-cno", "clock-drift"},
                                "no fix"},
                      KnownCase{"NoFix",
                                "dual:1.09:A:nosignal",
                                true,
                                {"fix-type", "satellites", "clock-drift"},
                                {"latitude", "longitude", "altitude", "average-cno"},
                                "no fix"},
                      KnownCase{"Fix",
                                "dual:1.09:A",
                                true,
                                {"fix-type", "latitude", "longitude", "altitude", "satellites",
                                 "average-cno", "clock-drift"},
                                {},
                                "51.477900, -0.001500, 46 m"}),
    [](const ::testing::TestParamInfo<KnownCase>& info) { return std::string(info.param.name); });

TEST_F(CliTest, StatusTextKeepsADecimalPointUnderADecimalCommaLocale) {
  plugIn("dual:1.09:A");
  // Must stay alive through run(), which formats the position while it is in force; where the
  // system has no such locale the test skips itself.
  const ::gpsdo::testing::DecimalCommaLocale commaLocale;
  if (!commaLocale.active()) GTEST_SKIP() << ::gpsdo::testing::DecimalCommaLocale::kMissing;
  ASSERT_EQ(run({"status"}), 0) << errors;
  EXPECT_NE(output.find("51.477900, -0.001500"), std::string::npos) << output;
}

TEST_F(CliTest, StatusLeavesOutWhatTheFirmwareLacks) {
  plugIn("dual:1.02:A");
  ASSERT_EQ(run({"status", "--json", "--no-wait"}), 0) << errors;
  const QJsonObject settings = parsedObject(output)["settings"].toObject();
  EXPECT_TRUE(settings["out1-low-power"].isNull());
  EXPECT_TRUE(settings["nmea"].isNull());
  EXPECT_TRUE(settings["gnss"].isNull());
  EXPECT_TRUE(settings["dynmodel"].isNull());
  // A readable setting beside the nulls shows that the block was read, and that the nulls mean
  // lacking options, not a failed read.
  EXPECT_TRUE(settings["fll"].isBool());
}

// The single-output model sends OUT1's words to both outputs and has no 1PPS.
TEST_F(CliTest, TheSingleOutputModelShowsNoOut2AndNo1Pps) {
  plugIn("single:1.09:A");
  ASSERT_EQ(run({"status", "--json", "--no-wait"}), 0) << errors;
  const QJsonObject settings = parsedObject(output)["settings"].toObject();
  EXPECT_TRUE(settings["out2"].isNull());
  EXPECT_TRUE(settings["pps"].isNull());
  EXPECT_TRUE(settings["out1"].isObject());

  ASSERT_EQ(run({"status", "--no-wait"}), 0) << errors;
  EXPECT_NE(output.find("OUT2:           n/a\n"), std::string::npos) << output;
  EXPECT_NE(output.find("1PPS:           n/a\n"), std::string::npos) << output;

  // The third member, which makes a backend for a run, stays empty because the fleet below gets
  // the fixture's backend directly.
  const Runtime runtime{
      std::cout,           std::cerr, {}, [this] { return now; }, [this](int ms) { sleep(ms); },
      [] { return false; }};
  DeviceFleet fleet(runtime, backend, device::buildSupportedDevices(), {});
  // One step opens the device and loads its settings, enough for the page to give OUT1's
  // frequency.
  fleet.step();
  const std::string page = metricsPage(fleet.snapshots(), {});
  EXPECT_NE(page.find("gpsdo_output_frequency_hertz{serial=\"A\",output=\"out1\"} 10000000\n"),
            std::string::npos)
      << page;
  // The output must have no line at all; a value of 0 would read as a real frequency.
  EXPECT_EQ(page.find("output=\"out2\""), std::string::npos) << page;
}

// The expected values are QJsonValue rather than bool so that null can be told from false.
struct StatusByteCase {
  const char* name;
  const char* device;
  bool wait;
  QJsonValue antennaOk, signalOk;
};

class StatusByteTest : public CliTest, public ::testing::WithParamInterface<StatusByteCase> {};

// Before the first input report nothing is known: not "shorted", not "no signal".
TEST_P(StatusByteTest, AntennaAndSignalAreKnownOnlyFromAnInputReport) {
  const StatusByteCase& c = GetParam();
  plugIn(c.device);
  std::vector<std::string> arguments{"status", "--json"};
  if (!c.wait) arguments.push_back("--no-wait");
  ASSERT_EQ(run(arguments), 0) << errors;
  const QJsonObject live = parsedObject(output)["live"].toObject();
  EXPECT_EQ(live["antenna-ok"], c.antennaOk);
  EXPECT_EQ(live["signal-ok"], c.signalOk);
  // The status text follows the same rule: empty without waiting, filled once an input report
  // came.
  EXPECT_EQ(live["status"].toString().isEmpty(), !c.wait);
}

// NoReportYet and Shorted use the same device and differ only in waiting, so it is the input
// report alone that turns null into false.
INSTANTIATE_TEST_SUITE_P(
    Cases, StatusByteTest,
    ::testing::Values(StatusByteCase{"NoReportYet", "dual:1.09:A:shorted", false,
                                     QJsonValue(QJsonValue::Null), QJsonValue(QJsonValue::Null)},
                      StatusByteCase{"Shorted", "dual:1.09:A:shorted", true, false, false},
                      StatusByteCase{"NoSignal", "dual:1.09:A:nosignal", true, true, false},
                      StatusByteCase{"SignalOk", "dual:1.09:A", true, true, true}),
    [](const ::testing::TestParamInfo<StatusByteCase>& info) {
      return std::string(info.param.name);
    });

TEST_F(CliTest, MetricsLeaveOutWhatIsNotKnownYet) {
  // Built by hand: connected, with a live reading in which nothing has been set.
  DeviceSnapshot device;
  device.serialNumber = "A";
  device.connected = true;
  device.live = LiveReading{};
  const std::string page = metricsPage({device}, {});
  EXPECT_EQ(page.find("gpsdo_antenna_ok{"), std::string::npos) << page;
  EXPECT_EQ(page.find("gpsdo_gnss_lock{"), std::string::npos) << page;
  // The brace after the name matches a sample line and not the HELP or TYPE lines of the same
  // family, which have a space there.
  for (const char* family : {"gpsdo_fix_type{", "gpsdo_satellites{", "gpsdo_average_cno_dbhz{",
                             "gpsdo_clock_drift_seconds_per_second{"}) {
    EXPECT_EQ(page.find(family), std::string::npos) << family << page;
  }
  EXPECT_NE(page.find("gpsdo_connected{serial=\"A\"} 1\n"), std::string::npos) << page;
}

TEST_F(CliTest, StatusTextShowsTheAntennaCurrentAsJsonDoes) {
  plugIn("dual:1.09:A,dual:1.07:B");
  ASSERT_EQ(run({"status", "--no-wait", "--serial", "A"}), 0) << errors;
  // Firmware 1.09 gives a current and 1.07 does not, which the text must show as n/a rather than
  // as a number.
  EXPECT_NE(output.find("Antenna:        current reading 23\n"), std::string::npos) << output;
  ASSERT_EQ(run({"status", "--no-wait", "--serial", "B"}), 0) << errors;
  EXPECT_NE(output.find("Antenna:        n/a\n"), std::string::npos) << output;
}

TEST_F(CliTest, TheShortSettingsBlockShowsOnlyOut1AndTheOutputs) {
  plugIn("dual:1.09:A:short-block");
  ASSERT_EQ(run({"status", "--json", "--no-wait"}), 0) << errors;
  const QJsonObject settings = parsedObject(output)["settings"].toObject();
  EXPECT_EQ(settings["out1"].toObject()["exact"].toString().toStdString(), "10000000");
  EXPECT_TRUE(settings["outputs"].toBool());
  for (const char* absent : {"out2", "pps", "fll", "nmea", "gnss", "dynmodel", "out1-low-power"}) {
    EXPECT_TRUE(settings[absent].isNull()) << absent;
  }
  // What the block does not show cannot be found missing.
  EXPECT_EQ(run({"set", "fll=on", "out1=5e6"}), 0) << errors;
  EXPECT_EQ(backend.device("A")->settings.out1Integer, 5000000);
}

TEST_F(CliTest, AnUnreadableSettingsBlockShowsNoSettings) {
  plugIn("dual:1.09:A");
  // Feature reports fail from here on, yet the device still opens: status ends with 0 and nulls,
  // while set, which cannot confirm its change, ends with NotHeld.
  backend.device("A")->faults.failFeature = true;
  ASSERT_EQ(run({"status", "--json", "--no-wait"}), 0) << errors;
  const QJsonObject settings = parsedObject(output)["settings"].toObject();
  EXPECT_TRUE(settings["outputs"].isNull());
  EXPECT_TRUE(settings["out1"].isNull());
  EXPECT_EQ(run({"set", "outputs=off"}), code(ExitCode::NotHeld));
  EXPECT_NE(errors.find("the settings block cannot be read"), std::string::npos) << errors;
}

TEST_F(CliTest, StatusWithoutWaitReadsNoNavigation) {
  plugIn("dual:1.09:A");
  ASSERT_EQ(run({"status", "--json", "--no-wait"}), 0);
  EXPECT_EQ(now, 15);  // the settings load's pauses, nothing more
}

// One failing command line: the devices to plug in, or an empty string for none, the arguments,
// the exit code and a part of the message. run() adds --simulate after the arguments, which
// matters for options that lack their value.
struct FailureCase {
  const char* name;
  const char* devices;
  std::vector<std::string> arguments;
  ExitCode code;
  const char* message;
};

class CliFailureTest : public CliTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(CliFailureTest, EndsWithItsCodeAndOneLineOnStderr) {
  const FailureCase& c = GetParam();
  if (*c.devices != '\0') plugIn(c.devices);
  EXPECT_EQ(run(c.arguments), code(c.code));
  EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  // Position 0 makes rfind a test of how the text begins.
  EXPECT_EQ(errors.rfind("gpsdo-cli: ", 0), 0u) << errors;
  // The first line break must be the last character, so there is exactly one line and it is ended.
  EXPECT_EQ(errors.find('\n'), errors.size() - 1) << errors;
}

// No device attached and an unreadable serial number share the code NoDevice and differ only in
// the message, so the message part matters. Two devices with one serial number give SeveralDevices
// even with --serial, as the number cannot choose between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, CliFailureTest,
    ::testing::Values(
        FailureCase{"NoDevice", "", {"status"}, ExitCode::NoDevice, "no supported device"},
        FailureCase{"ListNoDevice", "", {"list"}, ExitCode::NoDevice, "no supported device"},
        FailureCase{"SerialNumberUnreadable",
                    "dual:1.09:A:noserial",
                    {"status"},
                    ExitCode::NoDevice,
                    "a supported device is attached, but its serial number cannot be read"},
        FailureCase{"ListSerialNumberUnreadable",
                    "dual:1.09:A:noserial",
                    {"list"},
                    ExitCode::NoDevice,
                    "a supported device is attached, but its serial number cannot be read"},
        FailureCase{"SeveralDevices",
                    "dual:1.09:A,dual:1.09:B",
                    {"status"},
                    ExitCode::SeveralDevices,
                    "several devices are attached (A, B)"},
        FailureCase{"SerialAmbiguous",
                    "dual:1.0A:X,single:1.02:X",
                    {"status", "--serial", "X"},
                    ExitCode::SeveralDevices,
                    "serial number \"X\" is ambiguous: 2 attached devices carry it (sim:0, sim:1)"},
        FailureCase{"SeveralWithOneSerial",
                    "dual:1.09:A,dual:1.0A:X,single:1.02:X",
                    {"set", "fll=on"},
                    ExitCode::SeveralDevices,
                    "(A, X, X); choose one with --serial (serial number X is on several"},
        FailureCase{"SerialNotAttached",
                    "dual:1.09:A",
                    {"status", "--serial", "Z"},
                    ExitCode::NoDevice,
                    "no device with serial number \"Z\" is attached (attached: A)"},
        FailureCase{"NewerFirmware",
                    "dual:2.00:A",
                    {"status"},
                    ExitCode::NotSupported,
                    "firmware not supported (Unsupported Hardware: Download new software from"},
        FailureCase{"UnknownCommand",
                    "dual:1.09:A",
                    {"frobnicate"},
                    ExitCode::Usage,
                    "unknown command \"frobnicate\""},
        FailureCase{"UnknownOption",
                    "dual:1.09:A",
                    {"status", "--frob"},
                    ExitCode::Usage,
                    "Unknown option 'frob'"},
        FailureCase{"NoCommand", "dual:1.09:A", {}, ExitCode::Usage, "no command given"},
        FailureCase{"SimulateWithASpace",
                    "",
                    {"--simulate", "dual:1.07", "list"},
                    ExitCode::Usage,
                    "--simulate takes its devices after '=': --simulate=dual:1.07"},
        // The fixture puts --simulate last, where the parser takes it for the value.
        FailureCase{"OptionTakenForAValue",
                    "dual:1.09:A",
                    {"serve", "--metrics"},
                    ExitCode::Usage,
                    "--metrics needs its [ADDRESS:]PORT after it, not the option --simulate (see "
                    "gpsdo-cli serve --help)"},
        FailureCase{"OptionTakenForASerialNumber",
                    "dual:1.09:A",
                    {"status", "--serial"},
                    ExitCode::Usage,
                    "--serial needs its SN after it, not the option --simulate"},
        // --simulate takes its value after '=': a value after a space is no device list.
        FailureCase{"StrayArgument",
                    "dual:1.09:A",
                    {"list", "dual:1.09:B"},
                    ExitCode::Usage,
                    "unexpected argument \"dual:1.09:B\" (see gpsdo-cli list --help)"},
        FailureCase{"StrayArgumentOfWatch",
                    "dual:1.09:A",
                    {"watch", "5"},
                    ExitCode::Usage,
                    "unexpected argument \"5\" (see gpsdo-cli watch --help)"}),
    [](const ::testing::TestParamInfo<FailureCase>& info) { return std::string(info.param.name); });

TEST_F(CliTest, AFlagValueOutOfRangeSaysSo) {
  // The second argument keeps run() from adding its own --simulate after this one. 70000 lies
  // above the limit of 65535, and the message names the device, the flag and the range.
  EXPECT_EQ(run({"list", "--simulate=dual:1.09:A:feature=70000"}, false), code(ExitCode::Usage));
  EXPECT_EQ(errors,
            "gpsdo-cli: --simulate: device 1 (\"dual:1.09:A:feature=70000\"): flag "
            "\"feature=70000\": out of range; expected 0-65535\n");
}

TEST_F(CliTest, AccessDeniedHasItsOwnCode) {
  plugIn("dual:1.09:A,dual:1.09:B");
  backend.device("B")->faults.denyOpen = true;
  EXPECT_EQ(run({"status", "--serial", "B"}), code(ExitCode::AccessDenied));
  EXPECT_NE(errors.find("access to it is denied: install the udev rule"), std::string::npos);
  // The refused device turns the exit code into AccessDenied, but the readable one is still
  // listed.
  EXPECT_EQ(run({"list"}), code(ExitCode::AccessDenied));
  EXPECT_EQ(output, "A\tdual\t1.09\tsim:0\n");
  // B's refusal does not touch a command aimed at A.
  EXPECT_EQ(run({"status", "--serial", "A", "--no-wait"}), 0) << errors;
}

TEST_F(CliTest, SerialPicksOneOfSeveralDevices) {
  plugIn("dual:1.09:A,single:1.07:B");
  ASSERT_EQ(run({"status", "--serial", "A", "--json", "--no-wait"}), 0) << errors;
  EXPECT_EQ(parsedObject(output)["serial"].toString(), "A");
  // Only the chosen device was opened and subscribed.
  EXPECT_TRUE(backend.device("B")->settings.messageRates.empty());
}

// A window or serve on the same device keeps its stream when a command ends.
TEST_F(CliTest, ACommandLeavesTheNavigationMessagesSubscribed) {
  plugIn("dual:1.09:A");
  ASSERT_EQ(run({"status", "--no-wait"}), 0) << errors;
  // A reference into the simulated device, which outlives the run, so the rates are those left
  // after the command ended.
  const auto& rates = backend.device("A")->settings.messageRates;
  // Unsubscribing on the way out would show here as a missing entry, or below as a rate other than
  // 10.
  ASSERT_EQ(rates.size(), 3u);
  for (const auto& [message, rate] : rates) EXPECT_EQ(rate, 10) << int(message.second);
}

TEST_F(CliTest, HelpForEachCommand) {
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_NE(output.find("Exit codes:"), std::string::npos);
  EXPECT_EQ(run({"status", "--help"}), 0);
  EXPECT_NE(output.find("--no-wait"), std::string::npos);
}

// A full disk or a closed pipe: no success, and watch stops rather than running on unseen.
TEST_F(CliTest, OutputThatCannotBeWrittenIsAFailure) {
  plugIn("dual:1.09:A");
  outputFails = true;
  // Ends watch if it ignores the failed output, so such a change fails on the last check instead
  // of hanging the test.
  stopAfterMs = 60000;
  for (const std::vector<std::string>& arguments : std::vector<std::vector<std::string>>{
           {"settings", "save", "-"}, {"status", "--no-wait"}, {"watch"}}) {
    EXPECT_EQ(run(arguments), code(ExitCode::Failure)) << arguments[0];
    EXPECT_EQ(errors, "gpsdo-cli: cannot write the standard output\n");
  }
  // The clock is not reset between runs, so all three together must stay below the stop time.
  EXPECT_LT(now, 60000);
}

// The program's name, not the path of the binary that runs; options as they are taken.
TEST_F(CliTest, HelpShowsTheProgramsNameAndTheOptionsAsTaken) {
  for (const std::vector<std::string>& arguments :
       std::vector<std::vector<std::string>>{{"--help"}, {"watch", "--help"}}) {
    EXPECT_EQ(run(arguments), 0) << errors;
    EXPECT_EQ(output.rfind("Usage: gpsdo-cli [options] ", 0), 0u) << output;
    EXPECT_NE(output.find("  --simulate[=DEVICES]  "), std::string::npos) << output;
  }
  // The output is still that of the last pass, watch --help, whose range this checks.
  EXPECT_NE(output.find("from 0.1 to 86400"), std::string::npos) << output;
}

TEST_F(CliTest, HelpUsageNamesEachArgumentOnce) {
  EXPECT_EQ(run({"set", "--help"}), 0);
  // The line break right after the arguments shows that nothing follows them, such as a second
  // list of the same arguments.
  EXPECT_NE(output.find(" set KEY=VALUE...\n"), std::string::npos) << output;
  EXPECT_EQ(run({"settings", "--help"}), 0);
  EXPECT_NE(output.find(" settings save|load FILE\n"), std::string::npos) << output;
}

// Qt lists --help-all beside --help; it must not run the command instead.
TEST_F(CliTest, HelpAllShowsHelpAndSendsNothing) {
  plugIn("dual:1.09:A");
  // The arguments are valid, so had set run, OUT1 would hold 1000 instead of the 10000000 checked
  // below.
  EXPECT_EQ(run({"set", "out1=1000", "--help-all"}), 0) << errors;
  EXPECT_NE(output.find("Usage:"), std::string::npos);
  EXPECT_EQ(backend.device("A")->settings.out1Integer, 10000000);
  EXPECT_EQ(run({"--help-all"}), 0) << errors;
  EXPECT_NE(output.find("Exit codes:"), std::string::npos);
  // Every command's own options too, which the manual page is made of.
  for (const char* option : {"\n  --no-wait ", "\n  --count <N> ", "\n  --ubx-writable "}) {
    EXPECT_NE(output.find(option), std::string::npos) << option << output;
  }
}

}  // namespace
}  // namespace gpsdo::cli::testing
