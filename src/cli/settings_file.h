// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The settings file: a device's settings as a small, versioned JSON document
// (docs/cli.md), to copy one device's configuration to others.
//
//   {"format": "gpsdo-settings", "version": 1, "model": "dual",
//    "firmware": "1.09", "serial": "SN0001",
//    "settings": {"outputs": true, "out1": "10000000", ...}}
//
// The settings use the keys of set; a frequency is the shortest decimal text
// that sets the device's words exactly.

#include <QByteArray>
#include <optional>
#include <string>
#include <vector>

#include "cli/device_snapshot.h"
#include "cli/settings_request.h"

namespace gpsdo::cli {

inline constexpr int kSettingsFileVersion = 1;

// The settings the device holds, as a file; call only when the next finds none.
QByteArray settingsFileOf(const DeviceSnapshot& snapshot);

// A held value that a settings file has no form for (a satellite-system mask
// of all three groups or with bits that name no system, a dynamic-model code
// other than 0, 2 and 8), described.
std::optional<std::string> heldValueWithoutForm(const SettingsReading& settings);

struct SettingsFile {
  std::string model;
  std::vector<std::string> items;  // KEY=VALUE, as set takes them
};

// The whole file checked for form: only the keys above, each once, each
// value of its JSON type. Its items still go through set's checks.
std::optional<Refusal> readSettingsFile(const QByteArray& text, SettingsFile& file);

// A file saved where the firmware has more: the switches this device
// lacks are let through when they hold their default, off, since this device
// behaves so anyway.
void dropDefaultsTheDeviceLacks(SettingsRequest& request, const DeviceFacts& facts);

}  // namespace gpsdo::cli
