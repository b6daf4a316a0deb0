// SPDX-License-Identifier: BSD-3-Clause
#include "platform/os/sleep_pauser.h"

#include <chrono>
#include <thread>

namespace gpsdo::platform {

void SleepPauser::pause(int milliseconds) {
  std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace gpsdo::platform
