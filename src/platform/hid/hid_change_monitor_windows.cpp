// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/hid_change_monitor.h"

namespace gpsdo::platform {

// Every search enumerates, as it always did here.
std::unique_ptr<HidChangeMonitor> makeHidChangeMonitor() {
  return std::make_unique<EveryCallChanged>();
}

}  // namespace gpsdo::platform
