#if defined(_WIN32)

#include <windows.h>

#include "platform/system_clock.h"
#include "platform/unix_time.h"

namespace gpsdo::platform {
namespace {

// 100-ns intervals between 1601-01-01 (FILETIME's epoch) and 1970-01-01.
constexpr std::int64_t kUnixEpochAsFileTime = 116444736000000000;
constexpr std::int64_t kFileTimeUnitsPerSecond = 10000000;

}  // namespace

// SetSystemTime refuses 1000 milliseconds, which a nano of 999.5 ms and more
// rounds to; going through the Unix time carries it into the next second as
// the POSIX setters do.
void OsSystemClock::setUtc(const UtcDateTime& time) {
  const UnixTime unixTime = toUnixTime(time);
  const std::int64_t units = kUnixEpochAsFileTime + unixTime.seconds * kFileTimeUnitsPerSecond +
                             unixTime.nanoseconds / 100;
  FILETIME fileTime{};
  fileTime.dwLowDateTime = static_cast<DWORD>(units & 0xFFFFFFFF);
  fileTime.dwHighDateTime = static_cast<DWORD>(units >> 32);
  SYSTEMTIME value{};
  if (FileTimeToSystemTime(&fileTime, &value)) SetSystemTime(&value);
}

}  // namespace gpsdo::platform

#endif
