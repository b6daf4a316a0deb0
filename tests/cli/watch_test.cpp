// SPDX-License-Identifier: BSD-3-Clause
// watch: one line per interval, and unplugging survived.

#include "tests/cli/cli_fixture.h"

namespace gpsdo::cli::testing {
namespace {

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
  onSleep = [this](std::int64_t t) {
    if (t >= 2500 && t < 4500 && backend.plugged("A")) backend.unplug("A");
    if (t >= 4500 && !backend.plugged("A")) backend.plug("A");
  };
  ASSERT_EQ(run({"watch", "--count", "7"}), 0) << errors;
  const std::vector<std::string> out = lines(output);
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
  stopAfterMs = 1250;
  ASSERT_EQ(run({"watch", "--json", "--interval", "0.5"}), 0) << errors;
  const std::vector<std::string> out = lines(output);
  ASSERT_EQ(out.size(), 2u) << output;
  EXPECT_EQ(out[1].rfind("{\"connected\":true,\"live\":{", 0), 0u) << out[1];
}

TEST_F(CliTest, WatchRefusesABadInterval) {
  plugIn("dual:1.09:A");
  EXPECT_EQ(run({"watch", "--interval", "0"}), code(ExitCode::Usage));
  EXPECT_EQ(run({"watch", "--count", "x"}), code(ExitCode::Usage));
}

}  // namespace
}  // namespace gpsdo::cli::testing
