// SPDX-License-Identifier: BSD-3-Clause
#include "platform/os/file_time.h"
#include "platform/os/system_clock.h"
#include "platform/os/system_time_windows.h"
#include "platform/os/unix_time.h"

namespace gpsdo::platform {
namespace {

constexpr unsigned kDwordBits = 32;
constexpr std::uint64_t kLowDwordMask = 0xFFFFFFFF;

}  // namespace

// SetSystemTime refuses 1000 milliseconds, which a nano of 999.5 ms and more
// rounds to; going through the Unix time carries it into the next second as
// the POSIX setters do.
std::optional<SYSTEMTIME> systemTimeOf(const UtcDateTime& time) {
  const auto units = fileTimeUnits(toUnixTime(time));
  if (!units) return std::nullopt;
  FILETIME fileTime{};
  fileTime.dwLowDateTime = static_cast<DWORD>(*units & kLowDwordMask);
  fileTime.dwHighDateTime = static_cast<DWORD>(*units >> kDwordBits);
  SYSTEMTIME value{};
  if (!FileTimeToSystemTime(&fileTime, &value)) return std::nullopt;
  return value;
}

void OsSystemClock::setUtc(const UtcDateTime& time) {
  if (const auto value = systemTimeOf(time)) SetSystemTime(&*value);
}

}  // namespace gpsdo::platform
