// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/navigation.h"

#include <gtest/gtest.h>

#include "gnss_test_support.h"
#include "ui/model/main_window.h"

namespace gpsdo::gnss {
namespace {

using testing::navClockPayload;
using testing::navPvtPayload;
using testing::PvtFields;

bool operator==(const platform::UtcDateTime& a, const platform::UtcDateTime& b) {
  return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour &&
         a.minute == b.minute && a.second == b.second && a.millisecond == b.millisecond;
}

class NavigationTest : public ::testing::Test {
 protected:
  void decode(const PvtFields& fields) { navigation.decodeNavPvt(navPvtPayload(fields).data()); }

  ui::MainWindow window;
  testing::ScriptedPump pump;
  testing::RecordingClock clock;
  ui::NumberLocale locale;
  Navigation navigation{{window.UTC, window.Label13, window.GPSposition}, clock, pump, locale};
};

TEST_F(NavigationTest, ShowsTimeAndPositionOfTheExampleMessage) {
  decode({});
  EXPECT_EQ(window.UTC.caption(), " 2024.03.05 14:07:09");
  EXPECT_EQ(window.GPSposition.caption(), " 51.500729, -0.124625, 35");
  EXPECT_TRUE(navigation.positionReceived);
  EXPECT_DOUBLE_EQ(*navigation.latitude, 51.5007292);
  EXPECT_DOUBLE_EQ(*navigation.longitude, -0.1246254);
  EXPECT_DOUBLE_EQ(navigation.altitude, 35.4);
  EXPECT_TRUE(clock.settings.empty());
}

TEST_F(NavigationTest, PositionUsesTheRegionalDecimalSeparator) {
  locale.decimalSeparator = ',';
  decode({});
  EXPECT_EQ(window.GPSposition.caption(), " 51,500729, -0,124625, 35");
}

TEST_F(NavigationTest, YearHasNoLeadingZerosAndFieldsTwoDigits) {
  decode({.year = 987, .month = 12, .day = 31, .hour = 0, .minute = 0, .second = 5});
  EXPECT_EQ(window.UTC.caption(), " 987.12.31 00:00:05");
}

TEST_F(NavigationTest, IncompleteValidityShowsUnknownAndKeepsTheRequestPending) {
  for (std::uint8_t valid : {0x00, 0x03, 0x05, 0x06}) {
    navigation.clickUtc();
    decode({.valid = valid, .latitude = 100000000});
    EXPECT_EQ(window.UTC.caption(), " Unknown") << int(valid);
    EXPECT_EQ(window.GPSposition.caption(), " 10.000000, -0.124625, 35");
    EXPECT_DOUBLE_EQ(*navigation.latitude, 10.0);
    EXPECT_TRUE(navigation.positionReceived);
    EXPECT_EQ(window.UTC.border(), ui::BorderStyle::FixedSingle);
    EXPECT_TRUE(clock.settings.empty());
  }
  // Other bits beyond the three do not matter.
  decode({.valid = 0xF7});
  EXPECT_EQ(window.UTC.caption(), " 2024.03.05 14:07:09");
  EXPECT_EQ(clock.settings.size(), 1u);
}

TEST_F(NavigationTest, ClockRequestIsServedByEveryValidMessage) {
  navigation.clickUtc();
  navigation.clickLabel13();
  EXPECT_EQ(window.Label13.border(), ui::BorderStyle::FixedSingle);
  decode({.nano = 200000000});
  const platform::UtcDateTime expected{2024, 3, 5, 14, 7, 9, 200};
  ASSERT_EQ(clock.settings.size(), 1u);
  EXPECT_TRUE(clock.settings[0] == expected);
  EXPECT_EQ(window.UTC.border(), ui::BorderStyle::None);
  EXPECT_EQ(window.Label13.border(), ui::BorderStyle::None);
  EXPECT_TRUE(navigation.clockSetRequested);

  decode({.second = 10});
  ASSERT_EQ(clock.settings.size(), 2u);
  EXPECT_EQ(clock.settings[1].second, 10);
}

TEST_F(NavigationTest, MillisecondsRoundHalfEvenWithNegativeNanoAsZero) {
  const struct {
    std::int32_t nano;
    int ms;
  } cases[] = {{-300, 0},    {-999999999, 0},   {0, 0},           {2500000, 2}, {3500000, 4},
               {1499999, 1}, {999600000, 1000}, {999999999, 1000}};
  navigation.clickLabel13();
  for (const auto& c : cases) {
    decode({.nano = c.nano});
    EXPECT_EQ(clock.settings.back().millisecond, c.ms) << c.nano;
  }
}

TEST_F(NavigationTest, LetsEventsRunAfterThePositionAndAfterTheTime) {
  window.UTC.setCaption(" old");
  pump.runAt(1, [&] {
    EXPECT_EQ(window.GPSposition.caption(), " 51.500729, -0.124625, 35");
    EXPECT_EQ(window.UTC.caption(), " old");
    EXPECT_FALSE(navigation.positionReceived);
    navigation.clickUtc();  // takes effect with the next message
  });
  pump.runAt(2, [&] { EXPECT_EQ(window.UTC.caption(), " 2024.03.05 14:07:09"); });
  decode({});
  EXPECT_EQ(pump.calls(), 2);
  EXPECT_TRUE(clock.settings.empty());
  EXPECT_EQ(window.UTC.border(), ui::BorderStyle::FixedSingle);

  decode({.valid = 0x03});
  EXPECT_EQ(pump.calls(), 3);  // no pump after " Unknown"
  decode({});
  EXPECT_EQ(clock.settings.size(), 1u);
}

TEST_F(NavigationTest, NavClockKeepsTheDriftOnly) {
  decode({});
  navigation.decodeNavClock(navClockPayload(-250).data());
  EXPECT_EQ(navigation.clockDrift, -250);
  EXPECT_EQ(window.UTC.caption(), " 2024.03.05 14:07:09");
  EXPECT_EQ(pump.calls(), 2);
}

TEST_F(NavigationTest, ExtremeFieldsStayInsideTheCaption) {
  decode({.year = 65535,
          .valid = 0xFF,
          .longitude = INT32_MIN,
          .latitude = INT32_MIN,
          .heightMsl = INT32_MIN});
  EXPECT_EQ(window.GPSposition.caption(), " -214.748365, -214.748365, -2147484");
  EXPECT_EQ(window.UTC.caption(), " 65535.03.05 14:07:09");
}

}  // namespace
}  // namespace gpsdo::gnss
