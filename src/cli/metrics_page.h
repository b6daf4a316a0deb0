// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The devices in the Prometheus text exposition format (version 0.0.4): one
// series per device, labelled by serial number, beside the exporter's own.

#include <string>
#include <vector>

#include "cli/device_snapshot.h"

namespace gpsdo::cli {

// awaited: serial numbers of --serial that no device has carried yet.
std::string metricsPage(const std::vector<DeviceSnapshot>& devices,
                        const std::vector<std::string>& awaited);

}  // namespace gpsdo::cli
