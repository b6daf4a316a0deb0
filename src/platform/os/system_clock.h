// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The computer clock of this operating system (system_clock_<os>.cpp). Setting
// it needs a privilege (CAP_SYS_TIME, administrator); a refusal changes
// nothing in the window. On Linux it is noted in the HID trace, when there is
// one: once, not at every message that sets the clock, until a setting succeeds.

#include "platform/services.h"
#include "platform/trace_notes.h"

namespace gpsdo::platform {

class OsSystemClock : public SystemClock {
 public:
  explicit OsSystemClock(TraceNotes* notes = nullptr) : notes_(notes) {}
  void setUtc(const UtcDateTime& time) override;

 private:
  [[maybe_unused]] TraceNotes* notes_;
  [[maybe_unused]] int notedError_ = 0;  // the refusal noted last; 0 after a success
};

}  // namespace gpsdo::platform
