// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// While no device is open, a supported device that the system refuses to open
// for lack of permission is named on the otherwise hidden Status line, with
// the fix. Once a device opens or the refused one is gone, Status is again
// what the connection state makes it.

#include "device/device_link.h"
#include "ui/model/controls.h"

namespace gpsdo::ui {

// Short enough for the Status label at its own font size; --help, the manual
// and the README say where the rule comes from (--print-udev-rules).
inline constexpr const char* kAccessDeniedText = " Access denied: install the udev rule";

class AccessNotice {
 public:
  // After every search, once the window has taken the search's outcome; and
  // as soon as a device opens, before its settings load can show a box.
  void update(Label& status, const device::DeviceLinkState& link);

 private:
  bool shown_ = false;
  bool opaqueBefore_ = false;
};

}  // namespace gpsdo::ui
