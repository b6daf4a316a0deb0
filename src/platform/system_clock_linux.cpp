// SPDX-License-Identifier: BSD-3-Clause
#include <time.h>

#include "platform/system_clock.h"
#include "platform/unix_time.h"

namespace gpsdo::platform {

void OsSystemClock::setUtc(const UtcDateTime& time) {
  const UnixTime unixTime = toUnixTime(time);
  timespec value{};
  value.tv_sec = static_cast<time_t>(unixTime.seconds);
  value.tv_nsec = unixTime.nanoseconds;
  ::clock_settime(CLOCK_REALTIME, &value);
}

}  // namespace gpsdo::platform
