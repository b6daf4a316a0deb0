// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The JSON form of a device snapshot (keys documented in docs/cli.md).

#include <QJsonObject>

#include "cli/device_listing.h"
#include "cli/device_snapshot.h"

namespace gpsdo::cli {

QJsonObject listedDeviceJson(const ListedDevice& device);
QJsonObject snapshotJson(const DeviceSnapshot& snapshot);
QJsonObject liveJson(const LiveReading& live);
QJsonObject settingsJson(const SettingsReading& settings);

}  // namespace gpsdo::cli
