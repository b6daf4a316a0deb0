// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// UTC calendar time to and from a count of milliseconds since 1970, and GPS
// time of week, for stamping the simulated receiver's solutions.

#include <cstdint>

#include "platform/services.h"

namespace gpsdo::sim {

std::int64_t toUnixMilliseconds(const platform::UtcDateTime& utc);
platform::UtcDateTime fromUnixMilliseconds(std::int64_t milliseconds);
// Milliseconds into the GPS week (GPS time runs 18 s ahead of UTC).
std::uint32_t gpsTimeOfWeek(std::int64_t unixMilliseconds);

}  // namespace gpsdo::sim
