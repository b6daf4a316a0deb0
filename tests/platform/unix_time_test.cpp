// SPDX-License-Identifier: BSD-3-Clause
#include "platform/os/unix_time.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace gpsdo::platform {
namespace {

// Checks toUnixTime against a table of UTC times and the seconds and nanoseconds they must give.
// Each row runs as its own parameterised test, and its name becomes the test's suffix, so names
// must be unique and hold only letters, digits and underscores. The last field of a row's time is
// in milliseconds and may reach 1000.
struct TimeCase {
  std::string name;
  UtcDateTime time;
  // Nanoseconds count forward even before 1970: half a second before the epoch is {-1, 500000000}.
  UnixTime expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the name instead of the
// struct's bytes.
void PrintTo(const TimeCase& c, std::ostream* out) {
  *out << c.name;
}

class UnixTimeConversion : public testing::TestWithParam<TimeCase> {};

TEST_P(UnixTimeConversion, MatchesTheCalendar) {
  EXPECT_EQ(toUnixTime(GetParam().time), GetParam().expected);
}

// Expected values from `date -u -d ... +%s`.
INSTANTIATE_TEST_SUITE_P(
    Table, UnixTimeConversion,
    testing::Values(TimeCase{"Epoch", {1970, 1, 1, 0, 0, 0, 0}, {0, 0}},
                    TimeCase{"Milliseconds", {2024, 3, 5, 14, 7, 9, 200}, {1709647629, 200000000}},
                    TimeCase{"ThousandMillisecondsIsTheNextSecond",
                             {2024, 3, 5, 14, 7, 9, 1000},
                             {1709647630, 0}},
                    TimeCase{"RollsOverTheYear", {2023, 12, 31, 23, 59, 59, 1000}, {1704067200, 0}},
                    TimeCase{"LeapDay", {2024, 2, 29, 12, 0, 0, 0}, {1709208000, 0}},
                    TimeCase{"CenturyWithoutLeapDay", {2100, 3, 1, 0, 0, 0, 0}, {4107542400, 0}},
                    TimeCase{"FourHundredYearLeapDay", {2000, 2, 29, 0, 0, 0, 0}, {951782400, 0}},
                    TimeCase{"LeapSecondCarriesIntoTheNextMinute",
                             {2016, 12, 31, 23, 59, 60, 0},
                             {1483228800, 0}},
                    TimeCase{"Past2038", {2040, 6, 1, 0, 0, 0, 999}, {2222121600, 999000000}},
                    TimeCase{"BeforeTheEpoch", {1969, 12, 31, 23, 59, 59, 500}, {-1, 500000000}}),
    [](const testing::TestParamInfo<TimeCase>& info) { return info.param.name; });

}  // namespace
}  // namespace gpsdo::platform
