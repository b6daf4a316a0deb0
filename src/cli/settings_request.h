// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The settings that set (and settings load) ask for: parsed from KEY=VALUE
// items, checked against the device's model, firmware and the window's
// rules, all before anything is sent.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/exit_codes.h"

namespace gpsdo::cli {

struct SettingsRequest {
  std::optional<std::string> out1, out2;  // frequency texts, in range
  std::optional<bool> outputs, pps, nmea, fll, out1LowPower, out2LowPower;
  std::optional<std::uint8_t> gnssMask;
  std::optional<std::string> dynmodel;  // "stationary", "portable", "airborne"
  bool empty() const;
};

struct Refusal {
  ExitCode code;
  std::string message;
};

// The keys, in the order they are applied; for --help and the settings file.
const std::vector<std::string>& settingKeys();

// Syntax and ranges: unknown keys, repeated keys, bad values, frequencies out of range.
std::optional<Refusal> parseSettingsRequest(const std::vector<std::string>& items,
                                            SettingsRequest& request);

// What the device is and shows now, as the rules need it.
struct DeviceFacts {
  bool singleOutput = false;
  int firmwareMajor = 0;
  int firmwareMinor = 0;
  std::string firmwareText;
  bool pps = false;   // OUT1 carries 1PPS now
  bool nmea = false;  // OUT1 carries NMEA now
};

// The model and firmware gates and the window's rules, for the whole request.
std::optional<Refusal> checkAgainstDevice(const SettingsRequest& request, const DeviceFacts& facts);

}  // namespace gpsdo::cli
