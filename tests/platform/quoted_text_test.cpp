// SPDX-License-Identifier: BSD-3-Clause
#include "platform/text/quoted_text.h"

#include <gtest/gtest.h>

#include <string>

namespace gpsdo::platform {
namespace {

TEST(QuotedTextTest, EscapesControlsAndCutsLongValues) {
  struct Case {
    std::string value;
    std::string shown;
  };
  const Case cases[] = {
      {"10e6", R"("10e6")"},
      {"", R"("")"},
      {std::string("a\0b", 3), R"("a\x00b")"},
      {"tab\there\r\n\x1B[2J\x7F", R"("tab\there\r\n\x1B[2J\x7F")"},
      {R"(say "\")", R"("say \"\\\"")"},
      {"\xC3\xA9t\xC3\xA9", "\"\xC3\xA9t\xC3\xA9\""},  // UTF-8 passes as it is
      {std::string(40, '9'), '"' + std::string(40, '9') + '"'},
      {std::string(1000000, '9'),
       '"' + std::string(25, '9') + "..." + std::string(12, '9') + "\" (1000000 bytes)"},
      // A cut never splits a character.
      {std::string(24, 'a') + "\xC3\xA9" + std::string(20, 'b'),
       '"' + std::string(24, 'a') + "..." + std::string(12, 'b') + "\" (46 bytes)"},
  };
  for (const Case& c : cases) EXPECT_EQ(quotedValue(c.value), c.shown) << c.shown;
}

TEST(QuotedTextTest, BoundedTextKeepsQuotesAndTakesItsOwnLimit) {
  EXPECT_EQ(boundedText(R"(open "p")"), R"(open "p")");
  EXPECT_EQ(boundedText(std::string(100, 'x') + '\n', 20), "xxxxxxxxxxxx...xxxx\\n (101 bytes)");
}

TEST(QuotedTextTest, ShownPathKeepsAnyRealNameWholeButEscaped) {
  const std::string name = "/srv/lab/" + std::string(200, 'n') + "\x1B.json";
  EXPECT_EQ(shownPath(name), "/srv/lab/" + std::string(200, 'n') + "\\x1B.json");
  EXPECT_EQ(shownPath(R"(C:\gps "a".json)"), R"(C:\gps "a".json)");
  const std::string shown = shownPath(std::string(100000, 'p'));
  EXPECT_LT(shown.size(), kShownPathLength + 20) << shown;
  EXPECT_NE(shown.find("(100000 bytes)"), std::string::npos) << shown;
}

}  // namespace
}  // namespace gpsdo::platform
