// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/hid_change_monitor.h"

// Linux has its watch (hidraw_node_monitor_linux.cpp). The build's file
// suffixes have none for "every system but Linux", hence the test here.
#ifndef __linux__

namespace gpsdo::platform {

// Every search enumerates, as it always did here.
std::unique_ptr<HidChangeMonitor> makeHidChangeMonitor() {
  return std::make_unique<EveryCallChanged>();
}

}  // namespace gpsdo::platform

#endif
