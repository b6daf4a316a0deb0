// SPDX-License-Identifier: BSD-3-Clause
#include "sim/utc_time.h"

#include <chrono>

namespace gpsdo::sim {
namespace {

using std::chrono::days;
using std::chrono::sys_days;

constexpr std::int64_t kMillisecondsPerSecond = 1000;
constexpr std::int64_t kMillisecondsPerMinute = 60 * kMillisecondsPerSecond;
constexpr std::int64_t kMillisecondsPerHour = 60 * kMillisecondsPerMinute;
constexpr std::int64_t kMillisecondsPerDay = 24 * kMillisecondsPerHour;
constexpr std::int64_t kMillisecondsPerWeek = 7 * kMillisecondsPerDay;
constexpr std::int64_t kGpsLeapSeconds = 18;

std::int64_t floorDiv(std::int64_t value, std::int64_t divisor) {
  const std::int64_t quotient = value / divisor;
  return (value % divisor < 0) ? quotient - 1 : quotient;
}

}  // namespace

std::int64_t toUnixMilliseconds(const platform::UtcDateTime& utc) {
  const std::chrono::year_month_day date{std::chrono::year{utc.year},
                                         std::chrono::month{static_cast<unsigned>(utc.month)},
                                         std::chrono::day{static_cast<unsigned>(utc.day)}};
  const std::int64_t dayCount = sys_days{date}.time_since_epoch().count();
  return dayCount * kMillisecondsPerDay + utc.hour * kMillisecondsPerHour +
         utc.minute * kMillisecondsPerMinute + utc.second * kMillisecondsPerSecond +
         utc.millisecond;
}

platform::UtcDateTime fromUnixMilliseconds(std::int64_t ms) {
  const std::int64_t dayCount = floorDiv(ms, kMillisecondsPerDay);
  std::int64_t rest = ms - dayCount * kMillisecondsPerDay;
  const std::chrono::year_month_day date{sys_days{days{dayCount}}};
  platform::UtcDateTime utc;
  utc.year = static_cast<int>(date.year());
  utc.month = static_cast<int>(static_cast<unsigned>(date.month()));
  utc.day = static_cast<int>(static_cast<unsigned>(date.day()));
  utc.hour = static_cast<int>(rest / kMillisecondsPerHour);
  rest %= kMillisecondsPerHour;
  utc.minute = static_cast<int>(rest / kMillisecondsPerMinute);
  rest %= kMillisecondsPerMinute;
  utc.second = static_cast<int>(rest / kMillisecondsPerSecond);
  utc.millisecond = static_cast<int>(rest % kMillisecondsPerSecond);
  return utc;
}

std::uint32_t gpsTimeOfWeek(std::int64_t unixMilliseconds) {
  const std::chrono::year_month_day gpsEpoch{std::chrono::year{1980}, std::chrono::January,
                                             std::chrono::day{6}};
  const std::int64_t gpsEpochMs =
      sys_days{gpsEpoch}.time_since_epoch().count() * kMillisecondsPerDay;
  const std::int64_t gpsMs =
      unixMilliseconds - gpsEpochMs + kGpsLeapSeconds * kMillisecondsPerSecond;
  const std::int64_t weekMs = gpsMs - floorDiv(gpsMs, kMillisecondsPerWeek) * kMillisecondsPerWeek;
  return static_cast<std::uint32_t>(weekMs);
}

}  // namespace gpsdo::sim
