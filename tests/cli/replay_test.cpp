// SPDX-License-Identifier: BSD-3-Clause
// --hid-trace and --replay: a traced run plays back as the device.

#include <gmock/gmock.h>

#include <algorithm>
#include <filesystem>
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

}  // namespace
}  // namespace gpsdo::cli::testing
