// SPDX-License-Identifier: BSD-3-Clause
#include "diag/web_links.h"

#include <gtest/gtest.h>

#include "tests/support/decimal_comma_locale.h"

namespace gpsdo::diag {
namespace {

constexpr std::string_view kService = "https://maps.test";
constexpr std::string_view kPrefix = "https://maps.test/maps/search/?api=1&query=";

TEST(MapSearchAddressTest, PlainCoordinatesWithAPoint) {
  struct Case {
    double latitude;
    double longitude;
    const char* query;
  };
  const Case cases[] = {
      {51.5007292, -0.1246254, "51.5007292,-0.1246254"},
      {-33.8567844, -151.2152967, "-33.8567844,-151.2152967"},
      {1e-7, -1e-7, "0.0000001,-0.0000001"},
      {0, 180, "0,180"},
      {12.3456789012345678, 1, "12.3456789012346,1"},
  };
  for (const char separator : {'.', ','}) {
    for (const Case& c : cases) {
      EXPECT_EQ(mapSearchAddress(kService, c.latitude, c.longitude, ui::NumberLocale{separator}),
                std::string(kPrefix) + c.query)
          << separator;
    }
  }
}

TEST(MapSearchAddressTest, SameUnderADecimalCommaCLocale) {
  const std::string expected = std::string(kPrefix) + "51.4779,-0.0015";
  EXPECT_EQ(mapSearchAddress(kService, 51.4779, -0.0015, ui::NumberLocale{'.'}), expected);
  const ::gpsdo::testing::DecimalCommaLocale commaLocale;
  if (!commaLocale.active()) GTEST_SKIP() << ::gpsdo::testing::DecimalCommaLocale::kMissing;
  for (const char separator : {'.', ','}) {
    EXPECT_EQ(mapSearchAddress(kService, 51.4779, -0.0015, ui::NumberLocale{separator}), expected)
        << separator;
  }
}

}  // namespace
}  // namespace gpsdo::diag
