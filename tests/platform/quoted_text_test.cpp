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

// What a terminal would act on or reorder, whole, never in a cut.
TEST(QuotedTextTest, ShownTextEscapesC1ControlsBidiMarksAndStrayBytes) {
  struct Case {
    std::string value;
    std::string shown;
  };
  const Case cases[] = {
      {"SN0001", "SN0001"},
      {"a\x1B[31mb\nc\td", R"(a\x1B[31mb\nc\td)"},
      {"\xC2\x9B"
       "31m \xC2\x85 \xC2\xA0",
       "\\u009B31m \\u0085 \xC2\xA0"},  // CSI, NEL; NBSP stays
      {"\xE2\x80\xAE"
       "cba \xE2\x81\xA6x\xE2\x81\xA9 \xE2\x80\xA8",
       R"(\u202Ecba \u2066x\u2069 \u2028)"},
      {"\xE2\x80\x8B \xF0\x9F\x98\x80", "\xE2\x80\x8B \xF0\x9F\x98\x80"},  // other characters pass
      // No UTF-8 character: a lone C1 byte, a cut sequence, an overlong form, a surrogate.
      {"\x9B"
       "1m \xE2\x80 \xC0\xAF \xED\xA0\x80",
       R"(\x9B1m \xE2\x80 \xC0\xAF \xED\xA0\x80)"},
      {std::string(300, 'x'), std::string(300, 'x')},
  };
  for (const Case& c : cases) EXPECT_EQ(shownText(c.value), c.shown) << c.shown;
  EXPECT_EQ(quotedValue("\xE2\x80\xAE\""), R"("\u202E\"")");
}

}  // namespace
}  // namespace gpsdo::platform
