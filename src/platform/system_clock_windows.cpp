#if defined(_WIN32)

#include <windows.h>

#include "platform/system_clock.h"

namespace gpsdo::platform {

// Fields as they come; SetSystemTime ignores the day of the week.
void OsSystemClock::setUtc(const UtcDateTime& time) {
  SYSTEMTIME value{};
  value.wYear = static_cast<WORD>(time.year);
  value.wMonth = static_cast<WORD>(time.month);
  value.wDayOfWeek = 0;
  value.wDay = static_cast<WORD>(time.day);
  value.wHour = static_cast<WORD>(time.hour);
  value.wMinute = static_cast<WORD>(time.minute);
  value.wSecond = static_cast<WORD>(time.second);
  value.wMilliseconds = static_cast<WORD>(time.millisecond);
  SetSystemTime(&value);
}

}  // namespace gpsdo::platform

#endif
