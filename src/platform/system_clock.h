// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The computer clock of this operating system (system_clock_<os>.cpp). Setting
// it needs a privilege (CAP_SYS_TIME, administrator); a refusal is silent.

#include "platform/services.h"

namespace gpsdo::platform {

class OsSystemClock : public SystemClock {
 public:
  void setUtc(const UtcDateTime& time) override;
};

}  // namespace gpsdo::platform
