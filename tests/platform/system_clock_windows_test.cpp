// SPDX-License-Identifier: BSD-3-Clause
// The Windows clock setter's conversion, through Windows' own FILETIME code.
#include <gtest/gtest.h>

#include "platform/os/system_time_windows.h"

namespace gpsdo::platform {
namespace {

struct ClockCase {
  const char* name;
  UtcDateTime time;
  SYSTEMTIME expected;  // year, month, day of week, day, hour, minute, second, ms
};

class SystemTimeOf : public testing::TestWithParam<ClockCase> {};

TEST_P(SystemTimeOf, GivesTheCalendarFieldsWindowsSets) {
  const auto value = systemTimeOf(GetParam().time);
  ASSERT_TRUE(value);
  const SYSTEMTIME& e = GetParam().expected;
  EXPECT_EQ(value->wYear, e.wYear);
  EXPECT_EQ(value->wMonth, e.wMonth);
  EXPECT_EQ(value->wDayOfWeek, e.wDayOfWeek);
  EXPECT_EQ(value->wDay, e.wDay);
  EXPECT_EQ(value->wHour, e.wHour);
  EXPECT_EQ(value->wMinute, e.wMinute);
  EXPECT_EQ(value->wSecond, e.wSecond);
  EXPECT_EQ(value->wMilliseconds, e.wMilliseconds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, SystemTimeOf,
    testing::Values(
        ClockCase{"Plain", {2024, 3, 5, 14, 7, 9, 200}, {2024, 3, 2, 5, 14, 7, 9, 200}},
        ClockCase{"LeapDay", {2024, 2, 29, 23, 59, 59, 999}, {2024, 2, 4, 29, 23, 59, 59, 999}},
        // 1000 ms, which SetSystemTime refuses, is the first instant of the next year.
        ClockCase{
            "ThousandMilliseconds", {2023, 12, 31, 23, 59, 59, 1000}, {2024, 1, 1, 1, 0, 0, 0, 0}},
        ClockCase{"LeapSecondCarries", {2016, 12, 31, 23, 59, 60, 0}, {2017, 1, 0, 1, 0, 0, 0, 0}},
        ClockCase{"FirstFileTime", {1601, 1, 1, 0, 0, 0, 0}, {1601, 1, 1, 1, 0, 0, 0, 0}},
        ClockCase{"LastYearOfFileTime",
                  {30827, 12, 31, 23, 59, 59, 999},
                  {30827, 12, 5, 31, 23, 59, 59, 999}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SystemTimeOf, NoneOutsideFileTime) {
  EXPECT_FALSE(systemTimeOf({1600, 12, 31, 23, 59, 59, 999}));
  EXPECT_FALSE(systemTimeOf({30828, 9, 14, 2, 48, 5, 478}));
  EXPECT_FALSE(systemTimeOf({65535, 12, 31, 23, 59, 59, 1000}));
}

}  // namespace
}  // namespace gpsdo::platform
