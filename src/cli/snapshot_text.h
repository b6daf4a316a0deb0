// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The human form of a device snapshot: one "Name: value" line per item.

#include <ostream>

#include "cli/device_listing.h"
#include "cli/device_snapshot.h"

namespace gpsdo::cli {

void printListedDevice(std::ostream& out, const ListedDevice& device);
void printSnapshot(std::ostream& out, const DeviceSnapshot& snapshot);
void printSettings(std::ostream& out, const SettingsReading& settings);
void printLive(std::ostream& out, const LiveReading& live);
// The live state on one line, for watch.
std::string liveLine(const LiveReading& live);

}  // namespace gpsdo::cli
