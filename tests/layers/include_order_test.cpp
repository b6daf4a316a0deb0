// SPDX-License-Identifier: BSD-3-Clause
#include "include_order.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

namespace gpsdo::layers {
namespace {

namespace fs = std::filesystem;

struct Case {
  const char* file;
  const char* header;
  const char* refusal;  // part of the message, or "" when allowed
};

class CheckIncludeTest : public testing::TestWithParam<Case> {};

TEST_P(CheckIncludeTest, FollowsTheOrder) {
  const Case& c = GetParam();
  const std::string message = checkInclude(c.file, c.header);
  // An allowed case needs its own branch: find("") succeeds at position 0 in any message, so the
  // search below would pass even when the include was refused.
  if (std::string_view(c.refusal).empty()) {
    EXPECT_EQ(message, "");
  } else {
    EXPECT_NE(message.find(c.refusal), std::string::npos) << message;
  }
}

// The allowed pairs come first, then the refused ones, then folders without a row, once as the
// includer and once as the included. The first pair marked "through the chain" is reached as qt,
// app, diag, ui, gnss, device, platform. app/main.cpp has a row of its own, which is why it may
// include sim while app/frm_main.cpp may not. Tests are named by index, since gtest names cannot
// hold the slashes of a path.
INSTANTIATE_TEST_SUITE_P(
    Includes, CheckIncludeTest,
    testing::Values(Case{"gnss/navigation.cpp", "gnss/navigation.h", ""},
                    Case{"gnss/navigation.cpp", "device/input_reports.h", ""},
                    Case{"qt/window_widget.cpp", "platform/services.h", ""},  // through the chain
                    Case{"device/device_link.cpp", "build_config.h", ""},
                    Case{"app/main.cpp", "qt/window_widget.h", ""},
                    Case{"app/main.cpp", "sim/simulated_backend.h", ""},
                    Case{"sim/uhid/uhid_device.cpp", "platform/hid/hid_backend.h", ""},
                    Case{"platform/trace/hid_replay.cpp", "platform/files/whole_file.h", ""},
                    Case{"platform/hid/hidapi_backend.cpp", "platform/services.h", ""},
                    Case{"share/ubx_server.cpp", "gnss/ubx_parser.h", ""},
                    Case{"device/device_link.cpp", "gnss/ubx_parser.h", "device may not include"},
                    Case{"ui/model/layout.cpp", "ui/settings_view.h", "ui/model may not include"},
                    Case{"platform/trace/hid_trace.cpp", "ui/model/controls.h",
                         "platform/trace may not"},
                    Case{"platform/text/quoted_text.cpp", "platform/hid/hid_backend.h",
                         "platform/text may not include"},
                    Case{"platform/files/private_file_posix.cpp", "platform/trace/hid_trace.h",
                         "platform/files may not include"},
                    Case{"platform/services.h", "platform/os/system_clock.h", "platform may not"},
                    Case{"share/ubx_server.cpp", "app/frm_main.h", "share may not include"},
                    Case{"app/frm_main.cpp", "qt/window_widget.h", "app may not include"},
                    Case{"app/frm_main.cpp", "sim/simulated_backend.h", "app may not include"},
                    Case{"qt/window_widget.cpp", "cli/options.h", "qt may not include"},
                    Case{"sim/simulated_device.cpp", "device/feature_protocol.h", "sim may not"},
                    Case{"net/server.cpp", "app/frm_main.h", "add a row for it"},
                    Case{"gnss/navigation.cpp", "net/server.h", "\"net\", which has no place"}),
    [](const testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

// Where a quoted #include finds its header: beside the including file first,
// then under src/, then from the top of the tree.
std::string resolve(const fs::path& root, const fs::path& file, const std::string& header) {
  const fs::path beside = file.parent_path() / header;
  // A header found beside the file comes back from the root, with forward slashes on every
  // platform, as placeOf looks for them. In src/ui/model/layout.cpp, "controls.h" becomes
  // "src/ui/model/controls.h", whose place is ui/model; left as written it has no folder and would
  // be refused as unknown.
  if (fs::exists(beside)) return fs::relative(beside, root).generic_string();
  return header;
}

TEST(LayerOrderTest, EveryIncludeUnderSrcAndSimFollowsTheOrder) {
  const fs::path root = GPSDO_SOURCE_DIR;
  // Group 1 is the header's name. Includes in angle brackets do not match, nor does a line that
  // starts with comment slashes. The backslash before the last quote must stay: without it, the
  // bracket and quote together would end the raw string early.
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  int files = 0;
  for (const char* top : {"src", "sim"}) {
    for (const auto& entry : fs::recursive_directory_iterator(root / top)) {
      const fs::path& path = entry.path();
      const std::string extension = path.extension().string();
      // This also passes over the folders that the recursive walk yields along with the files.
      if (extension != ".h" && extension != ".cpp" && extension != ".mm") continue;
      ++files;
      const std::string name = fs::relative(path, root).generic_string();
      std::ifstream in(path);
      int lineNumber = 0;
      for (std::string line; std::getline(in, line);) {
        ++lineNumber;
        std::smatch match;
        if (!std::regex_search(line, match, include)) continue;
        // EXPECT lets the walk go on after a refusal, so one run lists every include that breaks
        // the order, each with its file and line.
        EXPECT_EQ(checkInclude(name, resolve(root, path, match[1])), "")
            << name << ':' << lineNumber;
      }
    }
  }
  // The loops check nothing when they find no sources, so this keeps a wrong root or extension
  // filter from passing as success.
  EXPECT_GT(files, 100);
}

}  // namespace
}  // namespace gpsdo::layers
