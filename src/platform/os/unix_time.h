// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A UTC calendar date and time as seconds since 1970-01-01T00:00:00Z, the form
// the POSIX clock calls take.

#include <cstdint>

#include "platform/services.h"

namespace gpsdo::platform {

struct UnixTime {
  std::int64_t seconds = 0;
  std::int32_t nanoseconds = 0;  // 0 to 999999999

  friend bool operator==(const UnixTime&, const UnixTime&) = default;
};

// Fields out of their usual range carry over as timegm would carry them:
// 1000 milliseconds is the next second, second 60 the next minute.
UnixTime toUnixTime(const UtcDateTime& time);

}  // namespace gpsdo::platform
