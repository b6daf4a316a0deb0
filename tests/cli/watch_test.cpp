// SPDX-License-Identifier: BSD-3-Clause
// watch: one line per interval, unplugging survived, and a device that is not
// there yet waited for (by serve --ubx too).

#include <iostream>

#include "cli/device_fleet.h"
#include "device/supported_models.h"
#include "tests/cli/cli_fixture.h"

namespace gpsdo::cli::testing {
namespace {

// Runs the command line's watch and serve commands against a simulated backend, on a clock that
// moves only when the program sleeps, so seconds of watching pass at once. A test sets its scene
// first, with devices, an onSleep hook that changes them at given times, and stopAfterMs as the
// interruption; then run() fills output and errors for the checks. The fleet test drives
// DeviceFleet itself, step by step, on the same clock. Output is split at its newlines, and text
// after the last one is dropped.
std::vector<std::string> lines(const std::string& text) {
  std::vector<std::string> result;
  std::size_t start = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
    result.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return result;
}

TEST_F(CliTest, WatchSurvivesUnpluggingAndReplugging) {
  plugIn("dual:1.09:A");
  // The plugged() checks make each change happen once: out at the first sleep from 2500 ms on,
  // back at the first from 4500 ms on.
  onSleep = [this](std::int64_t t) {
    if (t >= 2500 && t < 4500 && backend.plugged("A")) backend.unplug("A");
    if (t >= 4500 && !backend.plugged("A")) backend.plug("A");
  };
  ASSERT_EQ(run({"watch", "--count", "7"}), 0) << errors;
  const std::vector<std::string> out = lines(output);
  // Seven interval lines, as --count asks, and two notices that do not count: unplugged at index
  // 2, plugged in again at index 5.
  ASSERT_EQ(out.size(), 9u) << output;
  EXPECT_EQ(out[0].rfind("A: GPS signal OK; UTC ", 0), 0u) << out[0];
  EXPECT_EQ(out[2], "A: unplugged; waiting for it to return");
  EXPECT_EQ(out[3], "A: not connected");
  EXPECT_EQ(out[5], "A: plugged in again");
  EXPECT_EQ(out[8].rfind("A: GPS signal OK; UTC 20", 0), 0u) << out[8];
  EXPECT_EQ(now, 15 + 7000);  // the first load's pauses, then seven intervals
}

TEST_F(CliTest, WatchPrintsOneJsonObjectPerLineUntilInterrupted) {
  plugIn("dual:1.09:A");
  // Room for two intervals of 500 ms; the third line would be due only after 1500 ms.
  stopAfterMs = 1250;
  ASSERT_EQ(run({"watch", "--json", "--interval", "0.5"}), 0) << errors;
  const std::vector<std::string> out = lines(output);
  ASSERT_EQ(out.size(), 2u) << output;
  EXPECT_EQ(out[1].rfind("{\"connected\":true,\"live\":{", 0), 0u) << out[1];
}

struct WaitCase {
  const char* name;
  std::vector<std::string> arguments;
  const char* notice;
};

// CliTest is already a test fixture, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class WatchWaitTest : public CliTest, public ::testing::WithParamInterface<WaitCase> {};

TEST_P(WatchWaitTest, WaitsForTheDeviceToAppear) {
  plugIn("dual:1.09:A,dual:1.09:B");
  // Plugged in and taken away again, both are known to the backend by serial number, so the hook
  // can bring back B alone.
  backend.unplug("A");
  backend.unplug("B");
  onSleep = [this](std::int64_t t) {
    if (t >= 2500 && !backend.plugged("B")) backend.plug("B");
  };
  ASSERT_EQ(run(GetParam().arguments), 0) << errors;
  // Compared whole, so a notice repeated at each new try would fail.
  EXPECT_EQ(errors,
            std::string("gpsdo-cli: ") + GetParam().notice + "; waiting for it to appear\n");
  const std::vector<std::string> out = lines(output);
  ASSERT_EQ(out.size(), 2u) << output;
  EXPECT_EQ(out[0].rfind("B: GPS signal OK; UTC ", 0), 0u) << out[0];
  // Waiting uses up none of the count: two intervals of a second follow the arrival at 2500 ms.
  EXPECT_GE(now, 2500 + 2000);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WatchWaitTest,
    ::testing::Values(
        WaitCase{"AnyDevice", {"watch", "--count", "2"}, "no supported device is attached"},
        WaitCase{"ItsSerialNumber",
                 {"watch", "--count", "2", "--serial", "B"},
                 "no device with serial number \"B\" is attached"}),
    [](const ::testing::TestParamInfo<WaitCase>& info) { return std::string(info.param.name); });

TEST_F(CliTest, WatchWaitingEndsQuietlyWhenInterrupted) {
  stopAfterMs = 1500;
  EXPECT_EQ(run({"watch"}), 0) << errors;
  EXPECT_EQ(output, "");
  EXPECT_LE(now, 1600);
}

TEST_F(CliTest, ServeUbxListensAtOnceAndWaitsForADevice) {
  stopAfterMs = 0;  // stops at the event loop's first check
  EXPECT_EQ(run({"serve", "--ubx", "127.0.0.1:0"}), 0) << errors;
  EXPECT_NE(errors.find("no supported device is attached; waiting for it to appear"),
            std::string::npos)
      << errors;
  // Port 0 lets the system choose, so only the address before the port can be checked.
  EXPECT_NE(output.find("127.0.0.1:"), std::string::npos) << output;
}

// One receiver's stream per server: the first device to appear, and only it.
TEST_F(CliTest, AFleetFollowingOneTakesTheFirstToAppear) {
  const Runtime runtime{
      std::cout,           std::cerr, {}, [this] { return now; }, [this](int ms) { sleep(ms); },
      [] { return false; }};
  DeviceFleet fleet(runtime, backend, device::buildSupportedDevices(), {});
  fleet.followFirstToAppear();
  const auto runFor = [&](int ms) {
    for (int t = 0; t < ms; t += 5) {
      fleet.step();
      sleep(5);
    }
  };
  runFor(1500);
  EXPECT_TRUE(fleet.sessions().empty());
  plugIn("dual:1.09:A");
  runFor(1500);
  // A was there 1500 ms earlier; a fleet still looking for devices would now end with two
  // sessions.
  plugIn("dual:1.09:B");
  runFor(1500);
  ASSERT_EQ(fleet.sessions().size(), 1u);
  EXPECT_EQ(fleet.sessions().front()->serialNumber(), "A");
}

TEST_F(CliTest, WatchRefusesABadInterval) {
  // With a device attached, the refusal can only come from the arguments.
  plugIn("dual:1.09:A");
  EXPECT_EQ(run({"watch", "--interval", "0"}), code(ExitCode::Usage));
  EXPECT_EQ(run({"watch", "--count", "x"}), code(ExitCode::Usage));
}

}  // namespace
}  // namespace gpsdo::cli::testing
