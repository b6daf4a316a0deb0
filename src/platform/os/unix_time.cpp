// SPDX-License-Identifier: BSD-3-Clause
#include "platform/os/unix_time.h"

namespace gpsdo::platform {
namespace {

constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr std::int64_t kNanosecondsPerMillisecond = 1000000;
constexpr std::int64_t kSecondsPerMinute = 60;
constexpr std::int64_t kSecondsPerHour = 3600;
constexpr std::int64_t kSecondsPerDay = 86400;

constexpr std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
  return value / divisor - (value % divisor < 0 ? 1 : 0);
}

// Days from 1970-01-01 in the proleptic Gregorian calendar, counting years
// from March so that the leap day ends the year.
constexpr std::int64_t daysFromCivil(std::int64_t year, std::int64_t month, std::int64_t day) {
  constexpr std::int64_t kDaysPerEra = 146097;
  constexpr std::int64_t kYearsPerEra = 400;
  constexpr std::int64_t kEpochShift = 719468;  // days from 0000-03-01 to 1970-01-01
  const std::int64_t marchMonth = floorDiv(month - 3, 12);
  year += marchMonth;
  const std::int64_t monthOfYear = month - 3 - marchMonth * 12;  // 0 = March
  const std::int64_t era = floorDiv(year, kYearsPerEra);
  const std::int64_t yearOfEra = year - era * kYearsPerEra;
  const std::int64_t dayOfYear = (153 * monthOfYear + 2) / 5 + day - 1;
  const std::int64_t dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
  return era * kDaysPerEra + dayOfEra - kEpochShift;
}

}  // namespace

UnixTime toUnixTime(const UtcDateTime& time) {
  const std::int64_t wholeSeconds =
      daysFromCivil(time.year, time.month, time.day) * kSecondsPerDay +
      time.hour * kSecondsPerHour + time.minute * kSecondsPerMinute + time.second;
  const std::int64_t milliseconds = wholeSeconds * kMillisecondsPerSecond + time.millisecond;
  const std::int64_t seconds = floorDiv(milliseconds, kMillisecondsPerSecond);
  const std::int64_t remainder = milliseconds - seconds * kMillisecondsPerSecond;
  return {seconds, static_cast<std::int32_t>(remainder * kNanosecondsPerMillisecond)};
}

}  // namespace gpsdo::platform
