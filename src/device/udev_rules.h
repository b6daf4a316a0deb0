#pragma once
// The udev rules that open the supported devices' hidraw nodes to the
// logged-in user; the installed rules file holds the same text.

#include <string>

#include "device/device_link.h"

namespace gpsdo::device {

std::string udevRules(const SupportedDevices& devices);

}  // namespace gpsdo::device
