// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Simulated devices on the computer's real time, with a sky that moves: what
// the programs' --simulate option runs on.

#include <memory>
#include <vector>

#include "sim/simulated_backend.h"
#include "sim/simulation_options.h"

namespace gpsdo::sim {

std::unique_ptr<SimulatedBackend> makeRealTimeSimulation(
    const std::vector<SimulatedDeviceSpec>& devices);

}  // namespace gpsdo::sim
