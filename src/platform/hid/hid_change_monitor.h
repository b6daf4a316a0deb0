// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Whether the set of HID interfaces may have changed, so that a search that
// finds nothing need not enumerate them all again on every tick. Linux watches
// the hidraw nodes in /dev; other systems answer yes every time and keep the scan.

#include <memory>

namespace gpsdo::platform {

class HidChangeMonitor {
 public:
  virtual ~HidChangeMonitor() = default;
  // True on the first call, and whenever an interface may have come, gone or
  // changed its permissions since the last call.
  virtual bool mayHaveChanged() = 0;
};

class EveryCallChanged final : public HidChangeMonitor {
 public:
  bool mayHaveChanged() override { return true; }
};

// The monitor of this operating system: hidraw_node_monitor_linux.cpp, or
// hid_change_monitor_fallback.cpp elsewhere.
std::unique_ptr<HidChangeMonitor> makeHidChangeMonitor();

}  // namespace gpsdo::platform
