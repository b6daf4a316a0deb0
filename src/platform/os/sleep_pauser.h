// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Pauses block the calling thread.

#include "platform/services.h"

namespace gpsdo::platform {

class SleepPauser : public Pauser {
 public:
  void pause(int milliseconds) override;
};

}  // namespace gpsdo::platform
