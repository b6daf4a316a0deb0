// SPDX-License-Identifier: BSD-3-Clause
// hidraw and libusb leave the serial number out when there is none to read.
// The kernel's uniq is empty both for a device without one and for one whose
// query failed, so an empty serial number counts as read.

#include "platform/hid/serial_number.h"

namespace gpsdo::platform {

bool serialNumberRead(const std::string& /*path*/, const wchar_t* serialNumber, bool /*ours*/) {
  return serialNumber != nullptr;
}

}  // namespace gpsdo::platform
