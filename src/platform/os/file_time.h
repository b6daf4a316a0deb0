// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Unix time as the count of Windows' FILETIME, apart from the Windows clock
// setter so that its range is checked on every system.

#include <cstdint>
#include <optional>

#include "platform/os/unix_time.h"

namespace gpsdo::platform {

// 100-ns intervals since 1601-01-01T00:00:00Z. None before 1601 or past the
// signed 64-bit count (the year 30828): a garbled but checksum-correct year
// of up to 65535 must not overflow it.
std::optional<std::uint64_t> fileTimeUnits(const UnixTime& time);

}  // namespace gpsdo::platform
