// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The value of the program's --simulate option: which simulated devices to
// plug in, and in what state. Grammar (also given by simulateOptionHelp()):
//
//   DEVICES = DEVICE { "," DEVICE }          empty: one default device
//   DEVICE  = MODEL [ ":" FIRMWARE [ ":" SERIAL { ":" FLAG } ] ]
//   MODEL   = "dual" | "single"
//   FIRMWARE= MAJOR "." MINOR                 as the window shows it: MAJOR
//             decimal 0-127, MINOR two hexadecimal digits; 1.09 is release 0x0109
//   SERIAL  = 1 to 50 printable characters but "," and ":"
//   FLAG    = "shorted" | "nosignal" | "short-block" | "garbage" | "noserial"
//           | "input=" N | "feature=" N     report lengths in bytes, 0-65535
//           | "gnss=" N | "dynmodel=" N     the settings held, 0-255 (N decimal, or
//                                          hexadecimal after "0x")
//
// An empty FIRMWARE or SERIAL field keeps its default (1.09; SN0001, SN0002, ...
// by position). Devices get the paths "sim:0", "sim:1", ... in list order.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sim/simulated_backend.h"
#include "sim/simulated_device.h"

namespace gpsdo::sim {

struct SimulatedDeviceSpec {
  DeviceIdentity identity;
  std::uint8_t statusByte = kStatusSignalOk;
  std::uint8_t blockFormat = 1;
  std::size_t garbageBytesPerEpoch = 0;
  std::optional<std::uint8_t> gnssMask;      // the device's default unless given
  std::optional<std::uint8_t> dynamicModel;  // the device's default unless given
  bool serialNumberUnreadable = false;
};

// Parses the option's value ("" for a bare --simulate). On failure returns
// false and sets error to a message for the user.
bool parseSimulateOption(std::string_view value, std::vector<SimulatedDeviceSpec>& devices,
                         std::string& error);

// Puts one device into the initial state its description asks for (the uhid face owns its
// devices without a backend).
void applySimulatedDeviceSpec(SimulatedDevice& device, const SimulatedDeviceSpec& deviceSpec);

// Plugs the devices into the backend in their initial state.
void addSimulatedDevices(SimulatedBackend& backend,
                         const std::vector<SimulatedDeviceSpec>& devices);

// The grammar for --help, several lines, without the option name itself.
std::string simulateOptionHelp();

}  // namespace gpsdo::sim
