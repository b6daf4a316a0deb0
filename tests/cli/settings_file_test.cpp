// SPDX-License-Identifier: BSD-3-Clause
// settings save and load: a round trip between two devices, and refused files.

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>

#include "sim/simulated_device.h"
#include "tests/cli/cli_fixture.h"

namespace gpsdo::cli::testing {
namespace {

// Each test gets its own temporary directory, which Qt deletes together with the fixture, so files
// such as a.json cannot leak from one test into another.
class SettingsFileTest : public CliTest {
 protected:
  std::string path(const char* name) const { return QDir(dir.path()).filePath(name).toStdString(); }
  // ASSERT_TRUE returns from the function it stands in, so this helper must return void, and a
  // failed open ends only the helper, not the calling test. The file is opened without text
  // translation and written by length, so the bytes arrive exactly as given.
  void write(const char* name, const std::string& content) const {
    QFile file(QString::fromStdString(path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content.data(), static_cast<qint64>(content.size()));
  }
  QTemporaryDir dir;
};

TEST_F(SettingsFileTest, CopiesOneDevicesSettingsToAnother) {
  plugIn("dual:1.09:A,dual:1.09:B");
  // The frequency needs a run of its own before NMEA is switched on, because OUT1 takes no
  // frequency while it carries NMEA. Device A then holds 10.1 Hz underneath the mode, which lets
  // the last check prove that the value is not carried over to B.
  ASSERT_EQ(run({"set", "--serial", "A", "out1=10.1"}), 0) << errors;
  ASSERT_EQ(run({"set", "--serial", "A", "out2=0.9", "fll=on", "nmea=on", "out2-low-power=on",
                 "gnss=gps,glonass", "dynmodel=portable"}),
            0)
      << errors;
  ASSERT_EQ(run({"settings", "save", path("a.json"), "--serial", "A"}), 0) << errors;
  ASSERT_EQ(run({"settings", "load", path("a.json"), "--serial", "B"}), 0) << errors;
  // OUT2 is compared with what A holds, not with a constant. 0.9 * 2^32 is not a whole number, so
  // A holds a rounded fraction, and a file that rounded it again on the way could give B a
  // different word.
  const sim::DeviceSettings& a = backend.device("A")->settings;
  const sim::DeviceSettings& b = backend.device("B")->settings;
  EXPECT_EQ(b.out2Fraction, a.out2Fraction);  // exact: 0.9 Hz as the device's words
  EXPECT_EQ(b.out2Integer, a.out2Integer);
  EXPECT_EQ(b.fll, true);
  EXPECT_EQ(b.nmea, true);
  EXPECT_EQ(b.out2LowPower, true);
  EXPECT_EQ(b.gnssMask, 0x41);
  EXPECT_EQ(b.dynamicModel, 0);
  // Under NMEA the window has no OUT1 frequency, so the file carries none.
  EXPECT_EQ(b.out1Integer, 10000000);
}

// Two limits meet here: the single-output model has no OUT2, 1PPS or NMEA, and firmware 1.02 is
// older than low power (1.03) and the dynamic model (1.07). The file name "-" sends the file to
// the output, where the loop searches the whole text, so an absent setting may not appear even as
// an empty entry.
TEST_F(SettingsFileTest, SavesOnlyWhatTheModelAndFirmwareHave) {
  plugIn("single:1.02:A");
  ASSERT_EQ(run({"settings", "save", "-"}), 0) << errors;
  EXPECT_NE(output.find("\"model\": \"single\""), std::string::npos) << output;
  EXPECT_NE(output.find("\"version\": 1"), std::string::npos);
  for (const char* absent : {"out2", "pps", "nmea", "low-power", "gnss", "dynmodel"}) {
    EXPECT_EQ(output.find(absent), std::string::npos) << absent << " in " << output;
  }
}

// The content is written to disk unchanged, so it may be broken JSON. The message is matched as a
// part of the error text.
struct FileCase {
  const char* name;
  const char* device;
  const char* content;
  ExitCode code;
  const char* message;
};

// The file fixture supplies the temporary directory and the simulated device, and the second base
// supplies the case.
class SettingsFileRefusedTest : public SettingsFileTest,
                                public ::testing::WithParamInterface<FileCase> {};

TEST_P(SettingsFileRefusedTest, SendsNothing) {
  const FileCase& c = GetParam();
  plugIn(c.device);
  write("f.json", c.content);
  // This has to be a copy: a reference would follow the device, and the comparisons below would
  // then hold whatever the load had changed. A device given without a serial is found as "SN0001".
  const sim::DeviceSettings before = backend.device("SN0001")->settings;
  EXPECT_EQ(run({"settings", "load", path("f.json")}), code(c.code));
  EXPECT_NE(errors.find(c.message), std::string::npos) << errors;
  EXPECT_EQ(backend.device("SN0001")->settings.fll, before.fll);
  EXPECT_EQ(backend.device("SN0001")->settings.out1Integer, before.out1Integer);
}

// Adjacent string literals are joined by the compiler, so the model must be a literal and the
// settings argument must begin and end with one. GPSDO_FILE("dual", "{}") gives a version 1 file
// for the dual model with no settings. Cases that need another format, version or top-level key
// write out the whole text.
#define GPSDO_FILE(model, settings)                                      \
  "{\"format\": \"gpsdo-settings\", \"version\": 1, \"model\": \"" model \
  "\", \"settings\": " settings "}"

INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsFileRefusedTest,
    ::testing::Values(
        FileCase{"NotJson", "dual", "{", ExitCode::Usage, "settings file: not JSON"},
        FileCase{"OtherFormat", "dual", "{\"format\": \"x\"}", ExitCode::Usage,
                 "not a gpsdo-settings file"},
        FileCase{"NewerVersion", "dual",
                 "{\"format\": \"gpsdo-settings\", \"version\": 2, \"model\": \"dual\", "
                 "\"settings\": {}}",
                 ExitCode::Usage, "version 2 is not the version this program reads (1)"},
        FileCase{"OtherModel", "dual", GPSDO_FILE("single", "{\"fll\": true}"),
                 ExitCode::NotSupported, "the file is for the single-output model"},
        FileCase{"FieldTooNew", "dual:1.07",
                 GPSDO_FILE("dual", "{\"fll\": true, \"out1\": \"5\", \"nmea\": true}"),
                 ExitCode::NotSupported, "nmea: needs firmware 1.08"},
        FileCase{"UnknownField", "dual", GPSDO_FILE("dual", "{\"fll\": true, \"volume\": \"11\"}"),
                 ExitCode::Usage, "unknown setting \"volume\""},
        FileCase{"UnknownFieldOfAnyKind", "dual", GPSDO_FILE("dual", "{\"volume\": 11}"),
                 ExitCode::Usage, "settings file: unknown setting \"volume\""},
        FileCase{"WrongKind", "dual", GPSDO_FILE("dual", "{\"fll\": 1}"), ExitCode::Usage,
                 "\"fll\" must be true or false"},
        FileCase{"SwitchAsText", "dual", GPSDO_FILE("dual", "{\"fll\": \"on\"}"), ExitCode::Usage,
                 "\"fll\" must be true or false"},
        FileCase{"ListAsText", "dual", GPSDO_FILE("dual", "{\"gnss\": \"gps,glonass\"}"),
                 ExitCode::Usage, "\"gnss\" must be a list of names"},
        FileCase{"FrequencyAsNumber", "dual", GPSDO_FILE("dual", "{\"out1\": 10}"), ExitCode::Usage,
                 "\"out1\" must be a string"},
        FileCase{"SettingTwice", "dual",
                 GPSDO_FILE("dual", "{\"fll\": true, \"f\\u006cl\": false}"), ExitCode::Usage,
                 "settings file: \"fll\" is given twice"},
        FileCase{"KeyTwice", "dual",
                 "{\"format\": \"gpsdo-settings\", \"version\": 1, \"model\": \"single\", "
                 "\"model\": \"dual\", \"settings\": {\"fll\": true}}",
                 ExitCode::Usage, "\"model\" is given twice"},
        FileCase{"UnknownTopLevelKey", "dual",
                 "{\"format\": \"gpsdo-settings\", \"version\": 1, \"model\": \"dual\", "
                 "\"comment\": \"x\", \"settings\": {\"fll\": true}}",
                 ExitCode::Usage, "unknown key \"comment\""},
        FileCase{"VersionAsText", "dual",
                 "{\"format\": \"gpsdo-settings\", \"version\": \"1\", \"model\": \"dual\", "
                 "\"settings\": {\"fll\": true}}",
                 ExitCode::Usage, "\"version\" must be the number 1"},
        FileCase{"SerialAsNumber", "dual",
                 "{\"format\": \"gpsdo-settings\", \"version\": 1, \"model\": \"dual\", "
                 "\"serial\": 7, \"settings\": {\"fll\": true}}",
                 ExitCode::Usage, "\"serial\" must be a string"},
        FileCase{"NotAnObject", "dual", "[1]", ExitCode::Usage, "not a gpsdo-settings file"},
        FileCase{"OutOfRange", "dual", GPSDO_FILE("dual", "{\"fll\": true, \"out1\": \"0.5\"}"),
                 ExitCode::Usage, "out1: \"0.5\" is not a frequency"}),
    [](const ::testing::TestParamInfo<FileCase>& info) { return std::string(info.param.name); });

// Device B has firmware 1.07 and so no NMEA setting, but the file holds nmea as off, which is how
// B behaves anyway. Such a field is passed over, whereas typing nmea=off for that firmware, or
// loading nmea as true, is refused.
TEST_F(SettingsFileTest, AFileFromNewerFirmwareLoadsWhereWhatItLacksHoldsItsDefault) {
  plugIn("dual:1.09:A,dual:1.07:B");
  ASSERT_EQ(run({"set", "--serial", "A", "fll=on", "nmea=off", "out1-low-power=off"}), 0) << errors;
  ASSERT_EQ(run({"settings", "save", path("a.json"), "--serial", "A"}), 0) << errors;
  // This guards the rest of the test: the save must have produced a file with content before its
  // loading says anything.
  ASSERT_NE(QFile(QString::fromStdString(path("a.json"))).size(), 0);
  EXPECT_EQ(run({"settings", "load", path("a.json"), "--serial", "B"}), 0) << errors;
  EXPECT_TRUE(backend.device("B")->settings.fll);
}

// One million digits must not be echoed in full. The bounds are in bytes of error text, and the
// check for the escaped last character followed by the closing quote shows that a shortened value
// still keeps its end.
TEST_F(SettingsFileTest, AHugeValueGivesAShortMessage) {
  plugIn("dual");
  const std::string digits(1000000, '7');
  EXPECT_EQ(run({"set", "out1=" + digits + std::string("\x01")}), code(ExitCode::Usage));
  EXPECT_LT(errors.size(), 200u) << errors.substr(0, 300);
  EXPECT_NE(errors.find("\\x01\""), std::string::npos) << errors;
  // The macro also works with a string in the middle: the literals on each side are joined first,
  // and then digits is added between them.
  write("f.json", GPSDO_FILE("dual", "{\"out1\": \"" + digits + "\"}"));
  EXPECT_EQ(run({"settings", "load", path("f.json")}), code(ExitCode::Usage));
  EXPECT_LT(errors.size(), 250u) << errors.substr(0, 300);
  // Here the digits are a surplus argument after the file name, so the limit must hold for
  // complaints about the command line as well as for setting values.
  EXPECT_EQ(run({"settings", "load", path("f.json"), digits}), code(ExitCode::Usage));
  EXPECT_LT(errors.size(), 250u) << errors.substr(0, 300);
}

TEST_F(SettingsFileTest, AFileNameIsShownEscapedAndBounded) {
  plugIn("dual");
  // The lambda captures the fixture and so looks at the errors of the latest run each time it is
  // called. Without the cast, bytes of 0x80 and above could be negative where char is signed and
  // would be counted as control characters. Newlines are allowed because messages end lines with
  // them.
  const auto clean = [this] {
    return std::none_of(errors.begin(), errors.end(), [](char c) {
      return (static_cast<unsigned char>(c) < 0x20 && c != '\n') || c == 0x7F;
    });
  };
  // The directory does not exist, so the save fails and its error has to name the path. The name
  // contains the terminal sequence that clears the screen, which must appear as the visible text
  // \x1B and not reach the terminal as a raw escape byte.
  EXPECT_EQ(run({"settings", "save", path("gone\x1B[2J/a.json")}), code(ExitCode::Failure));
  EXPECT_NE(errors.find("gone\\x1B[2J/a.json: "), std::string::npos) << errors;
  EXPECT_TRUE(clean()) << errors;
#ifndef _WIN32  // Windows takes no control characters in a file name
  // The file can be opened but its JSON is not an object, so the error comes from the content
  // check, and the exit code is Usage and not Failure.
  write("bad\x01.json", "[]");
  EXPECT_EQ(run({"settings", "load", path("bad\x01.json")}), code(ExitCode::Usage));
  EXPECT_NE(errors.find("bad\\x01.json: settings file"), std::string::npos) << errors;
  EXPECT_TRUE(clean()) << errors;
#endif
  // A single name of over 100000 characters exceeds what common file systems accept, so both verbs
  // fail on the file itself. The trailing 0x7F is a control character above the printable range,
  // which a check for values under 0x20 alone would miss.
  const std::string longName = path("x") + std::string(100000, 'x') + "\x7F";
  for (const char* verb : {"save", "load"}) {
    EXPECT_EQ(run({"settings", verb, longName}), code(ExitCode::Failure)) << verb;
    EXPECT_LT(errors.size(), 400u) << errors.substr(0, 500);
    EXPECT_TRUE(clean()) << errors.substr(0, 500);
  }
}

// Opening a file for writing would normally empty it, so the settings must be read successfully
// before the target is touched. The old content surviving proves that order, and with "-" the
// output must stay empty for the same reason.
TEST_F(SettingsFileTest, UnreadableSettingsAreAFailureThatWritesNothing) {
  plugIn("dual");
  write("old.json", "old");
  backend.device("SN0001")->settings.blockFormat = 7;  // a format nobody knows
  EXPECT_EQ(run({"settings", "save", path("old.json")}), code(ExitCode::Failure));
  EXPECT_NE(errors.find("cannot be read; nothing written"), std::string::npos) << errors;
  QFile old(QString::fromStdString(path("old.json")));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "old");
  EXPECT_EQ(run({"settings", "save", "-"}), code(ExitCode::Failure));
  EXPECT_EQ(output, "");
}

// The file holds what the device holds, not what the boxes and the list show.
TEST_F(SettingsFileTest, SavesTheHeldSystemsAndModel) {
  // 0x09 is GPS and BeiDou, two of the three groups, so the selection is allowed and can be saved
  // by name. The status run then confirms the raw numbers, mask 9 and code 8, behind the names in
  // the file.
  plugIn("dual:1.09:A:gnss=0x09:dynmodel=8");  // GLONASS disabled, nothing unticked
  ASSERT_EQ(run({"settings", "save", "-"}), 0) << errors;
  EXPECT_NE(output.find("\"dynmodel\": \"airborne\""), std::string::npos) << output;
  EXPECT_NE(output.find("\"beidou\""), std::string::npos) << output;
  ASSERT_EQ(run({"status", "--no-wait", "--json"}), 0) << errors;
  EXPECT_NE(output.find("\"gnss-mask\": 9"), std::string::npos) << output;
  EXPECT_NE(output.find("\"dynmodel-code\": 8"), std::string::npos) << output;
}

struct UnsavableCase {
  const char* name;
  const char* device;
  const char* named;  // the value the error names
};

// These cases need the temporary directory too, because they check that an existing file survives
// the refusal.
class SettingsSaveRefusedTest : public SettingsFileTest,
                                public ::testing::WithParamInterface<UnsavableCase> {};

// The boxes and the list would show a value the device does not hold; loading
// such a file would change the device, so there is no backup to write.
TEST_P(SettingsSaveRefusedTest, WritesNothingAndNamesTheValue) {
  const UnsavableCase& c = GetParam();
  plugIn(c.device);
  // An earlier backup is put in place first, so the test can tell a refusal that leaves it alone
  // from one that empties or replaces it.
  write("old.json", "old");
  EXPECT_EQ(run({"settings", "save", path("old.json")}), code(ExitCode::Failure));
  EXPECT_NE(errors.find(std::string("device A holds ") + c.named), std::string::npos) << errors;
  EXPECT_NE(errors.find("which a settings file cannot hold; nothing written"), std::string::npos);
  QFile old(QString::fromStdString(path("old.json")));
  ASSERT_TRUE(old.open(QIODevice::ReadOnly));
  EXPECT_EQ(old.readAll(), "old");
  EXPECT_EQ(run({"settings", "save", "-"}), code(ExitCode::Failure));
  EXPECT_EQ(output, "");
  // Only saving is refused. The status command must still succeed on the same device and show the
  // raw mask, so the user can see what is held.
  ASSERT_EQ(run({"status", "--no-wait"}), 0) << errors;
  EXPECT_NE(output.find("GNSS mask:"), std::string::npos) << output;
}

// The error must tell the causes apart. 0x49 is made of known bits but turns on all three groups;
// 0x51 is GPS 0x01 and GLONASS 0x40 plus 0x10, and only that last bit is reported as nameless.
// Code 3 is refused although the list shows it as stationary, because loading that name would send
// 2.
INSTANTIATE_TEST_SUITE_P(
    Cases, SettingsSaveRefusedTest,
    ::testing::Values(
        UnsavableCase{"ThreeGroups", "dual:1.09:A:gnss=0x49",
                      "satellite-system mask 0x49 (gps,beidou,glonass: all three groups"},
        UnsavableCase{"UnnamedBit", "dual:1.09:A:gnss=0x51",
                      "satellite-system mask 0x51, whose bits 0x10 name no system"},
        UnsavableCase{"OtherModelCode", "dual:1.09:A:dynmodel=3",
                      "dynamic-model code 3, which is not stationary, portable or airborne"}),
    [](const ::testing::TestParamInfo<UnsavableCase>& info) {
      return std::string(info.param.name);
    });

// The exit code separates a file that cannot be read, which is a Failure, from one that was read
// but is unacceptable, which is Usage.
TEST_F(SettingsFileTest, MissingFileIsAFailure) {
  plugIn("dual");
  EXPECT_EQ(run({"settings", "load", path("none.json")}), code(ExitCode::Failure));
  EXPECT_NE(errors.find("cannot read " + path("none.json") + ": "), std::string::npos) << errors;
  // 2^20 + 1 = 1048577 bytes is one more than 1 MiB, the smallest size that must be refused. The
  // content is only spaces, so the expected message also shows that the size is reported ahead of
  // any JSON error.
  write("huge.json", std::string((1 << 20) + 1, ' '));
  // Read, but not a settings file: malformed, as for a usage error.
  EXPECT_EQ(run({"settings", "load", path("huge.json")}), code(ExitCode::Usage));
  EXPECT_NE(errors.find("huge.json: larger than 1 MiB"), std::string::npos) << errors;
  // The verb is unknown and the file is missing as well; Usage shows that the verb is judged
  // first.
  EXPECT_EQ(run({"settings", "copy", path("none.json")}), code(ExitCode::Usage));
}

}  // namespace
}  // namespace gpsdo::cli::testing
