// SPDX-License-Identifier: BSD-3-Clause
#include <sys/time.h>

#include "platform/os/system_clock.h"
#include "platform/os/unix_time.h"

namespace gpsdo::platform {

namespace {
constexpr std::int32_t kNanosecondsPerMicrosecond = 1000;
}

void OsSystemClock::setUtc(const UtcDateTime& time) {
  const UnixTime unixTime = toUnixTime(time);
  timeval value{};
  value.tv_sec = static_cast<time_t>(unixTime.seconds);
  value.tv_usec = static_cast<suseconds_t>(unixTime.nanoseconds / kNanosecondsPerMicrosecond);
  ::settimeofday(&value, nullptr);
}

}  // namespace gpsdo::platform
