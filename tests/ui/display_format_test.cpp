// SPDX-License-Identifier: BSD-3-Clause
#include "ui/model/display_format.h"

#include <gtest/gtest.h>

#include "tests/support/decimal_comma_locale.h"

namespace gpsdo::ui {
namespace {

struct FormatCase {
  double value;
  char separator;
  const char* fixed2;
  const char* general;
  const char* plain;
};

const FormatCase kCases[] = {
    {51.4987, '.', "51.50", "51.4987", "51.4987"},
    {51.4987, ',', "51,50", "51,4987", "51,4987"},
    {-0.001, '.', "0.00", "-0.001", "-0.001"},
    {0.89999999990686774, '.', "0.90", "0.899999999906868", "0.899999999906868"},
    {10000000, '.', "10000000.00", "10000000", "10000000"},
    {1e-7, '.', "0.00", "1E-07", "0.0000001"},
    {-0.1246254, ',', "-0,12", "-0,1246254", "-0,1246254"},
    {-0.0015, '.', "0.00", "-0.0015", "-0.0015"},
    {-0.0015, ',', "0,00", "-0,0015", "-0,0015"},
    {51.4779, ',', "51,48", "51,4779", "51,4779"},
    {1.5e-12, ',', "0,00", "1,5E-12", "0,0000000000015"},
    {1600000000.5, ',', "1600000000,50", "1600000000,5", "1600000000,5"},
};

void expectTheFormsOfEveryCase() {
  for (const FormatCase& c : kCases) {
    const NumberLocale locale{c.separator};
    EXPECT_EQ(formatFixed(c.value, 2, locale), c.fixed2) << c.value;
    EXPECT_EQ(formatGeneral(c.value, locale), c.general) << c.value;
    EXPECT_EQ(formatGeneralPlain(c.value, locale), c.plain) << c.value;
  }
}

TEST(DisplayFormatTest, PatternsAndGeneralForm) {
  expectTheFormsOfEveryCase();
  EXPECT_EQ(formatTwoDigits(5), "05");
  EXPECT_EQ(roundHalfEven(40.5), 40);
  EXPECT_EQ(roundHalfEven(41.5), 42);
}

// The C library's locale changes no digit and no sign; only the separator
// asked for appears.
TEST(DisplayFormatTest, SameTextUnderADecimalCommaCLocale) {
  const ::gpsdo::testing::DecimalCommaLocale commaLocale;
  if (!commaLocale.active()) GTEST_SKIP() << ::gpsdo::testing::DecimalCommaLocale::kMissing;
  expectTheFormsOfEveryCase();
}

}  // namespace
}  // namespace gpsdo::ui
