// SPDX-License-Identifier: BSD-3-Clause
#include "platform/os/file_time.h"

#include <limits>

namespace gpsdo::platform {
namespace {

constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;
constexpr std::int64_t kFileTimeUnitsPerSecond = 10000000;
constexpr std::int32_t kNanosecondsPerUnit = 100;
constexpr std::int64_t kFirstSecond = -kUnixEpochAsFileTime / kFileTimeUnitsPerSecond;
// A whole second short of the largest count, leaving room for the fraction.
constexpr std::int64_t kLastSecond =
    (std::numeric_limits<std::int64_t>::max() - kUnixEpochAsFileTime) / kFileTimeUnitsPerSecond - 1;

}  // namespace

std::optional<std::uint64_t> fileTimeUnits(const UnixTime& time) {
  if (time.seconds < kFirstSecond || time.seconds > kLastSecond) return std::nullopt;
  return static_cast<std::uint64_t>(kUnixEpochAsFileTime + time.seconds * kFileTimeUnitsPerSecond +
                                    time.nanoseconds / kNanosecondsPerUnit);
}

}  // namespace gpsdo::platform
