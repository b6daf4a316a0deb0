// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// While no device is open, the otherwise hidden Status line says why: a
// supported device that the system refuses to open for lack of permission
// (with the fix), one whose serial number cannot be read, or none attached,
// while the window keeps looking. Once a device opens, Status is again what
// the connection state makes it.

#include "device/device_link.h"
#include "ui/model/controls.h"

namespace gpsdo::ui {

// Short enough for the Status label at its own font size; for the rule, --help,
// the manual and the README say where it comes from (--print-udev-rules).
inline constexpr const char* kAccessDeniedText = " Access denied: install the udev rule";
inline constexpr const char* kSerialNumberUnreadableText = " Device attached; serial unreadable";
inline constexpr const char* kNoDeviceText = " No supported device; looking for one";

class AccessNotice {
 public:
  // After every search, once the window has taken the search's outcome; and
  // as soon as a device opens, before its settings load can show a box.
  void update(Label& status, const device::DeviceLinkState& link);

 private:
  const char* shown_ = nullptr;  // the notice shown, or none
  bool opaqueBefore_ = false;
};

}  // namespace gpsdo::ui
