// SPDX-License-Identifier: BSD-3-Clause
#include "diag/os_release.h"

#include <gtest/gtest.h>

namespace gpsdo::diag {
namespace {

TEST(OsReleaseTest, PrettyNameOfFileText) {
  const std::pair<std::string_view, std::optional<std::string>> cases[] = {
      {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
       "Debian GNU/Linux 12 (bookworm)"},
      {"PRETTY_NAME='Fedora Linux 39'", "Fedora Linux 39"},
      {"PRETTY_NAME=Alpine\r\n", "Alpine"},
      {"PRETTY_NAME=\"Say \\\"hi\\\" \\$HOME \\\\ \\n\"", "Say \"hi\" $HOME \\ \\n"},
      {"# PRETTY_NAME=\"Commented\"\n  PRETTY_NAME=\"Indented\"", "Indented"},
      {"PRETTY_NAME=\"First\"\nPRETTY_NAME=\"Second\"\n", "Second"},
      {"PRETTY_NAME=\"Unterminated", "Unterminated"},
      {"NAME=\"Debian\"\nMY_PRETTY_NAME=\"x\"\nPRETTY_NAMES=\"y\"\n", std::nullopt},
      {"PRETTY_NAME=\n", std::nullopt},
      {"PRETTY_NAME=\"\"", std::nullopt},
      {"", std::nullopt},
      {"PRETTY_NAME", std::nullopt},
  };
  for (const auto& [text, name] : cases) EXPECT_EQ(osReleasePrettyName(text), name) << text;
}

TEST(OsReleaseTest, SameShapeAsTheWindowsText) {
  EXPECT_EQ(systemVersionText("Debian GNU/Linux 12 (bookworm)", "6.1.0-18-amd64"),
            "Debian GNU/Linux 12 (bookworm) (v6.1.0-18-amd64)");
}

}  // namespace
}  // namespace gpsdo::diag
