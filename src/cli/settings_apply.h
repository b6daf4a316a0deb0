// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A settings request carried out as a user would: through the window's
// controls, so that the same handlers send the commands and apply their rules
// (the reloads after 1PPS and NMEA, the satellite-system exclusion, the
// single-output duplicates). Then read back and compared.

#include <optional>
#include <string>
#include <vector>

#include "cli/device_session.h"
#include "cli/settings_request.h"
#include "device/feature_protocol.h"

namespace gpsdo::cli {

DeviceFacts factsOf(const DeviceSession& session);

// In the order of settingKeys(): a mode switched off first, on last.
std::optional<Refusal> applyThroughWindow(DeviceSession& session, const SettingsRequest& request);

// Reloads the window and reads the settings block; the requested settings that
// the device does not hold, described. A device slow to take a command gets a
// few short retries.
std::vector<std::string> settingsNotHeld(const Runtime& runtime, DeviceSession& session,
                                         const SettingsRequest& request);

}  // namespace gpsdo::cli
