// SPDX-License-Identifier: BSD-3-Clause
#include <time.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/os/system_clock.h"
#include "platform/os/unix_time.h"

namespace gpsdo::platform {

void OsSystemClock::setUtc(const UtcDateTime& time) {
  const UnixTime unixTime = toUnixTime(time);
  timespec value{};
  value.tv_sec = static_cast<time_t>(unixTime.seconds);
  value.tv_nsec = unixTime.nanoseconds;
  if (::clock_settime(CLOCK_REALTIME, &value) == 0) {
    notedError_ = 0;
    return;
  }
  const int error = errno;
  if (notes_ == nullptr || error == notedError_) return;
  notedError_ = error;
  notes_->note("the computer clock was not set: " + std::string(std::strerror(error)) +
               (error == EPERM ? " (setting it needs CAP_SYS_TIME)" : ""));
}

}  // namespace gpsdo::platform
