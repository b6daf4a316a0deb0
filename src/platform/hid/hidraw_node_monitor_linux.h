// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The hidraw nodes of a device directory watched with inotify: a node created,
// removed, renamed, or its owner, group, mode or ACL changed (udev applying a
// rule after the kernel made the node) marks a possible change. Neither udevd
// nor a netlink socket is needed, so it works in a minimal root without udev
// and in a sandboxed service that may not open netlink sockets. Where the
// watch cannot be set up, or its queue overflowed, every call answers yes.

#include <string>

#include "platform/hid/hid_change_monitor.h"

namespace gpsdo::platform {

class HidrawNodeMonitor final : public HidChangeMonitor {
 public:
  explicit HidrawNodeMonitor(const std::string& directory = "/dev");
  ~HidrawNodeMonitor() override;
  HidrawNodeMonitor(const HidrawNodeMonitor&) = delete;
  HidrawNodeMonitor& operator=(const HidrawNodeMonitor&) = delete;

  bool mayHaveChanged() override;

  // False when it answers yes every time (no watch).
  bool watching() const { return descriptor_ >= 0; }

 private:
  // Reads what the kernel queued; true when a hidraw node is among it.
  bool takeEvents();
  void stopWatching();

  int descriptor_ = -1;
  bool firstCall_ = true;
};

}  // namespace gpsdo::platform
