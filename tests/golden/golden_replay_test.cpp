// SPDX-License-Identifier: BSD-3-Clause
// Every trace in this folder, replayed as the device under the window's core,
// must be answered to its last line and leave the window as its .state file
// says. GPSDO_UPDATE_GOLDEN=1 writes the .state files instead (regenerate.sh).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "headless_window.h"
#include "platform/trace/hid_replay.h"
#include "recorded_devices.h"
#include "window_state.h"

namespace gpsdo::golden {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> traceNames() {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(GPSDO_GOLDEN_DIR)) {
    if (entry.path().extension() == ".trace") names.push_back(entry.path().stem().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The window loads, runs its timer while the trace goes on with what a tick
// asks first, and closes when the trace goes on with anything else.
void replayInWindow(platform::HidReplay& replay, HeadlessWindow& window) {
  window.frm.load();
  while (replay.remaining() > 0 && !replay.stopped()) {
    const char* tickAsks = window.frm.link().deviceFound ? "readInput" : "enumerate";
    if (replay.nextCall() != tickAsks) break;
    const std::size_t before = replay.remaining();
    window.fireTimer();
    if (replay.remaining() == before) break;  // the timer asked nothing
  }
  if (replay.remaining() > 0) window.frm.unload();
}

std::string stateAfter(platform::HidReplay& replay) {
  platform::NullPauser noPause;
  HeadlessWindow window(replay, noPause, kRecordedDevices);
  replayInWindow(replay, window);
  std::string state = describeWindow(window.frm.window());
  for (const std::string& message : window.messages.shown) state += "message " + message + '\n';
  return state;
}

// The file without its header lines.
std::string keptState(const fs::path& path) {
  std::ifstream in(path);
  std::string state;
  for (std::string line; std::getline(in, line);) {
    if (!line.starts_with('#')) state += line + '\n';
  }
  return state;
}

void writeState(const fs::path& path, const std::string& name, const std::string& state) {
  std::ofstream out(path);
  out << "# The window model after replaying " << name
      << ".trace; written by tests/golden/regenerate.sh\n"
      << state;
}

// The first line where two states differ, for a short failure message.
std::string firstDifference(const std::string& expected, const std::string& actual) {
  std::istringstream a(expected), b(actual);
  std::string lineA, lineB;
  for (int number = 1;; ++number) {
    const bool moreA = static_cast<bool>(std::getline(a, lineA));
    const bool moreB = static_cast<bool>(std::getline(b, lineB));
    if (!moreA && !moreB) return {};
    if (!moreA || !moreB || lineA != lineB) {
      return "state line " + std::to_string(number) + ": kept `" + (moreA ? lineA : "") +
             "`, replay gave `" + (moreB ? lineB : "") + "`";
    }
  }
}

class GoldenReplayTest : public ::testing::TestWithParam<std::string> {
 protected:
  fs::path file(const char* extension) const {
    return fs::path(GPSDO_GOLDEN_DIR) / (GetParam() + extension);
  }
};

TEST_P(GoldenReplayTest, ReplaysToTheEndAndLeavesTheKeptState) {
  platform::HidReplay replay;
  std::string error;
  ASSERT_TRUE(replay.loadFile(file(".trace").string(), error)) << error;
  const std::string state = stateAfter(replay);
  EXPECT_EQ(replay.stopReason(), "");
  EXPECT_EQ(replay.remaining(), 0u) << "next: " << replay.nextCall();
  if (std::getenv("GPSDO_UPDATE_GOLDEN") != nullptr) {
    writeState(file(".state"), GetParam(), state);
    return;
  }
  ASSERT_TRUE(fs::exists(file(".state"))) << "run tests/golden/regenerate.sh";
  EXPECT_EQ(firstDifference(keptState(file(".state")), state), "");
}

INSTANTIATE_TEST_SUITE_P(Traces, GoldenReplayTest, ::testing::ValuesIn(traceNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                           std::string name = info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// A trace that differs from what the window asks stops there, naming the line.
TEST(GoldenReplay, AChangedCommandStopsTheReplayAtItsLine) {
  const std::vector<std::string> names = traceNames();
  ASSERT_FALSE(names.empty());
  std::ifstream in(fs::path(GPSDO_GOLDEN_DIR) / (names.front() + ".trace"));
  std::stringstream changed;
  int lineNumber = 0;
  int changedLine = 0;
  for (std::string line; std::getline(in, line);) {
    ++lineNumber;
    const std::size_t at = line.find(" setFeature ");
    if (changedLine == 0 && at != std::string::npos) {
      line.insert(line.find(']', at) + 1, " FF");  // one byte more than the window sends
      changedLine = lineNumber;
    }
    changed << line << '\n';
  }
  ASSERT_NE(changedLine, 0);
  platform::HidReplay replay;
  std::string error;
  ASSERT_TRUE(replay.load(changed, error)) << error;
  stateAfter(replay);
  EXPECT_TRUE(replay.stopped());
  EXPECT_TRUE(replay.stopReason().starts_with("line " + std::to_string(changedLine) +
                                              ": expected `setFeature"))
      << replay.stopReason();
}

}  // namespace
}  // namespace gpsdo::golden
