#include "ui/model/display_format.h"

#include <gtest/gtest.h>

namespace gpsdo::ui {
namespace {

struct FormatCase {
  double value;
  char separator;
  const char* fixed2;
  const char* general;
  const char* plain;
};

TEST(DisplayFormatTest, PatternsAndGeneralForm) {
  const FormatCase cases[] = {
      {51.4987, '.', "51.50", "51.4987", "51.4987"},
      {51.4987, ',', "51,50", "51,4987", "51,4987"},
      {-0.001, '.', "0.00", "-0.001", "-0.001"},
      {0.89999999990686774, '.', "0.90", "0.899999999906868", "0.899999999906868"},
      {10000000, '.', "10000000.00", "10000000", "10000000"},
      {1e-7, '.', "0.00", "1E-07", "0.0000001"},
      {-0.1246254, ',', "-0,12", "-0,1246254", "-0,1246254"},
  };
  for (const FormatCase& c : cases) {
    const NumberLocale locale{c.separator};
    EXPECT_EQ(formatFixed(c.value, 2, locale), c.fixed2) << c.value;
    EXPECT_EQ(formatGeneral(c.value, locale), c.general) << c.value;
    EXPECT_EQ(formatGeneralPlain(c.value, locale), c.plain) << c.value;
  }
  EXPECT_EQ(formatTwoDigits(5), "05");
  EXPECT_EQ(roundHalfEven(40.5), 40);
  EXPECT_EQ(roundHalfEven(41.5), 42);
}

}  // namespace
}  // namespace gpsdo::ui
