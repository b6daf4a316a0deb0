// SPDX-License-Identifier: BSD-3-Clause
#include "platform/text/utf8_text.h"

#include <gtest/gtest.h>

#include <string>

namespace gpsdo::platform {
namespace {

// Checks toUtf8 on sequences of one to four bytes and on values that are no character. A
// supplementary character is one unit where wchar_t has 32 bits and a surrogate pair where it has
// 16, and both must give the same four bytes.
TEST(Utf8Text, EncodesEveryLengthOfSequence) {
  EXPECT_EQ(toUtf8(L"Permission denied"), "Permission denied");
  EXPECT_EQ(toUtf8(L"non accord\u00E9e \u20AC"),
            "non accord\xC3\xA9"
            "e \xE2\x82\xAC");
  const std::wstring grinning =
      sizeof(wchar_t) == 4
          ? std::wstring(1, static_cast<wchar_t>(0x1F600))
          : std::wstring{static_cast<wchar_t>(0xD83D), static_cast<wchar_t>(0xDE00)};
  EXPECT_EQ(toUtf8(grinning), "\xF0\x9F\x98\x80");
}

TEST(Utf8Text, WhatIsNoCharacterBecomesTheReplacement) {
  const std::string replacement = "\xEF\xBF\xBD";
  // A lone surrogate, where wchar_t is UTF-16 or UTF-32 alike.
  EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0xDC00))), replacement);
  // 0x110000 is one past the last code point and needs a 32-bit wchar_t.
  if constexpr (sizeof(wchar_t) == 4) {
    EXPECT_EQ(toUtf8(std::wstring(1, static_cast<wchar_t>(0x110000))), replacement);
  }
}

}  // namespace
}  // namespace gpsdo::platform
