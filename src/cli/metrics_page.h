// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The devices in the Prometheus text exposition format (version 0.0.4): one
// series per device, labelled by serial number.

#include <string>
#include <vector>

#include "cli/device_snapshot.h"

namespace gpsdo::cli {

std::string metricsPage(const std::vector<DeviceSnapshot>& devices);

}  // namespace gpsdo::cli
