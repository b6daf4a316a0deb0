// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/caption_text.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>

namespace gpsdo::gnss {
namespace {

// The in-place patterns must give exactly the window's shared formatting.
TEST(CaptionText, FixedMatchesTheSharedDisplayPattern) {
  const double values[] = {0.0,
                           -0.0,
                           51.5007292,
                           -0.1246254,
                           -0.0000004,  // rounds to zero: no sign
                           0.0000005,
                           -0.0000005,
                           0.5,
                           1.5,
                           2.5,
                           -2.5,
                           35.4,
                           515007295 * 1e-7,
                           INT_MIN * 1e-7,
                           INT_MAX * 1e-7,
                           INT_MIN * 0.001,
                           INT_MAX * 0.001};
  for (char separator : {'.', ','}) {
    const ui::NumberLocale locale{separator};
    for (double v : values) {
      for (int decimals : {0, 6}) {
        CaptionText text;
        text.appendFixed(v, decimals, locale);
        EXPECT_EQ(std::string(text.view()), ui::formatFixed(v, decimals, locale))
            << v << " with " << decimals << " decimals";
      }
    }
  }
}

TEST(CaptionText, TwoDigitsMatchTheSharedDisplayPattern) {
  for (int v : {0, 5, 9, 10, 59, 99, 100, 255, 65535}) {
    CaptionText text;
    text.appendTwoDigits(v);
    EXPECT_EQ(std::string(text.view()), ui::formatTwoDigits(v));
  }
}

TEST(CaptionText, StopsAtItsCapacity) {
  CaptionText text;
  for (int i = 0; i < 20; ++i) text.append("12345").appendFixed(-123.456, 6, {}).appendInteger(i);
  EXPECT_EQ(text.view().size(), CaptionText::kCapacity);
}

}  // namespace
}  // namespace gpsdo::gnss
