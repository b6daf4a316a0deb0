// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The command line of gpsdo-uhid-sim.

#include <string>
#include <string_view>
#include <vector>

#include "sim/simulation_options.h"
#include "sim/uhid/uhid_device.h"

namespace gpsdo::sim::uhid {

struct UhidOptions {
  std::vector<SimulatedDeviceSpec> devices;
  std::vector<SimulatedDeviceSpec> unrelated;  // another maker's devices beside ours
  std::string logPath;                         // empty: Set Report requests are not logged
  std::string openLogPath;                     // empty: opens are not logged
  Fault fault = Fault::None;
  bool help = false;
};

// False with a message for the user in error. Without --simulate one default
// device is presented.
bool parseUhidOptions(const std::vector<std::string_view>& arguments, UhidOptions& options,
                      std::string& error);

std::string uhidUsage();

}  // namespace gpsdo::sim::uhid
