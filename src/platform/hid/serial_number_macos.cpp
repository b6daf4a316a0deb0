// SPDX-License-Identifier: BSD-3-Clause
// IOKit's device has no serial number property where it could not be read,
// and hidapi records that as an empty string.

#include "platform/hid/serial_number.h"

namespace gpsdo::platform {

bool serialNumberRead(const std::string& /*path*/, const wchar_t* serialNumber, bool /*ours*/) {
  return serialNumber != nullptr && serialNumber[0] != L'\0';
}

}  // namespace gpsdo::platform
