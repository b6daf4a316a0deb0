// SPDX-License-Identifier: BSD-3-Clause
// --hid-trace and --replay: a traced run plays back as the device.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "tests/cli/cli_fixture.h"

namespace gpsdo::cli::testing {
namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

class CliReplayTest : public CliTest {
 protected:
  void TearDown() override { std::filesystem::remove(trace); }

  // Unique, so that builds testing side by side do not share a file.
  const std::string trace = (std::filesystem::temp_directory_path() /
                             ("cli_replay_test_" + std::to_string(std::random_device{}()) + ".txt"))
                                .string();
};

TEST_F(CliReplayTest, AReplayedStatusGivesTheSameOutputWithoutTheDevice) {
  plugIn("dual:1.09:A");
  ASSERT_EQ(run({"status", "--hid-trace", trace}), 0) << errors;
  const std::string traced = output;
  backend.unplug("A");
  EXPECT_EQ(run({"status", "--replay", trace}, false), 0) << errors;
  EXPECT_EQ(output, traced);
  EXPECT_EQ(errors, "");
}

// A real device's trace has an uneven pace: here every seventh sleep lasts
// 4 ms longer, so that the trace holds fewer idle reads than an even clock
// would make.
TEST_F(CliReplayTest, AWatchTraceWithAnUnevenPaceReplaysTheSameEveryTime) {
  plugIn("dual:1.09:A");
  int sleeps = 0;
  onSleep = [&](std::int64_t) {
    if (++sleeps % 7 == 0) now += 4;
  };
  ASSERT_EQ(run({"watch", "--count", "3", "--interval", "0.5", "--hid-trace", trace}), 0) << errors;
  onSleep = nullptr;
  const std::string traced = output;
  ASSERT_NE(traced.find("UTC"), std::string::npos) << traced;
  backend.unplug("A");
  for (int replay = 0; replay < 3; ++replay) {
    EXPECT_EQ(run({"watch", "--count", "3", "--interval", "0.5", "--replay", trace}, false), 0)
        << errors;
    EXPECT_EQ(output, traced);
    EXPECT_EQ(errors, "");
  }
  EXPECT_EQ(run({"watch", "--count", "4", "--interval", "0.5", "--replay", trace}, false),
            code(ExitCode::Failure));
  EXPECT_THAT(errors, StartsWith("gpsdo-cli: replay stopped: line "));
}

TEST_F(CliReplayTest, ARequestTheTraceDoesNotHoldStopsTheReplayClearly) {
  plugIn("dual:1.09:A");
  ASSERT_EQ(run({"status", "--no-wait", "--hid-trace", trace}), 0) << errors;
  EXPECT_NE(run({"set", "out1=1000", "--replay", trace}, false), 0);
  EXPECT_THAT(errors, StartsWith("gpsdo-cli: replay stopped: line "));
  EXPECT_THAT(errors, HasSubstr(", came `setFeature "));
}

TEST_F(CliReplayTest, ReplayRefusesSimulationAndAMissingTrace) {
  EXPECT_EQ(run({"status", "--replay", trace}), code(ExitCode::Usage));
  EXPECT_EQ(run({"status", "--replay", trace + ".missing"}, false), code(ExitCode::Failure));
  EXPECT_THAT(errors, HasSubstr("cannot read the trace"));
}

TEST_F(CliReplayTest, ATraceThatCannotBeWrittenFailsTheCommandAndSaysSoOnce) {
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  plugIn("dual:1.09:A");
  EXPECT_EQ(run({"status", "--no-wait", "--hid-trace", "/dev/full"}), code(ExitCode::Failure));
  // The system's reason is in the user's language: only its place is checked.
  EXPECT_THAT(errors, StartsWith("gpsdo-cli: cannot write the HID trace /dev/full: "));
  EXPECT_THAT(errors, ::testing::EndsWith("; tracing stopped\n"));
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);
}

// A serial number that carries controls forges neither lines nor columns nor
// colours, in the text output or in any error.
TEST_F(CliReplayTest, AHostileSerialNumberIsEscapedEverywhereItIsShown) {
  plugIn("dual:1.09:A");
  ASSERT_EQ(run({"status", "--no-wait", "--hid-trace", trace}), 0) << errors;
  backend.unplug("A");
  std::string text;
  {
    std::ifstream in(trace);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  const std::string plain = "serial \"A\"";
  for (auto at = text.find(plain); at != std::string::npos; at = text.find(plain, at))
    text.replace(at, plain.size(), R"(serial "A\u001B[31mB\u000AC\u0009D\u009BE\u202EF")");
  std::ofstream(trace, std::ios::trunc) << text;
  // A serial number unit keeps its low byte only: U+202E comes as '.'.
  const std::string shown = R"(A\x1B[31mB\nC\tD\u009BE.F)";
  const auto clean = [](const std::string& all) {
    return all.find('\x1B') == std::string::npos && all.find("\xC2\x9B") == std::string::npos &&
           all.find("\xE2\x80\xAE") == std::string::npos;
  };
  EXPECT_EQ(run({"status", "--no-wait", "--replay", trace}, false), 0) << errors;
  EXPECT_THAT(output, HasSubstr("Serial number:  " + shown + "\n"));
  EXPECT_TRUE(clean(output)) << output;
  EXPECT_EQ(run({"list", "--replay", trace}, false), 0) << errors;
  EXPECT_THAT(output, StartsWith(shown + "\tdual\t"));
  EXPECT_EQ(std::count(output.begin(), output.end(), '\n'), 1);
  EXPECT_TRUE(clean(output)) << output;
  for (const std::string command : {"list", "status"}) {
    run({command, "--serial", "ZZ\x1B[31m\xE2\x80\xAE", "--replay", trace}, false);
    EXPECT_THAT(errors, HasSubstr(R"("ZZ\x1B[31m\u202E")")) << command;
    EXPECT_TRUE(clean(errors)) << errors;
    EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1) << errors;
  }
  EXPECT_THAT(errors, HasSubstr("(attached: " + shown + ")"));
}

}  // namespace
}  // namespace gpsdo::cli::testing
