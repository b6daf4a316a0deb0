// SPDX-License-Identifier: BSD-3-Clause
#include "sim/real_time_simulation.h"

#include <chrono>
#include <cstdint>

#include "sim/utc_time.h"

namespace gpsdo::sim {
namespace {

// Builds a backend whose simulated time counts milliseconds from its creation and whose UTC
// follows the system clock.
std::int64_t millisecondsSince1970() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

std::unique_ptr<SimulatedBackend> makeRealTimeSimulation(
    const std::vector<SimulatedDeviceSpec>& devices) {
  auto backend = std::make_unique<SimulatedBackend>();
  const std::int64_t start = millisecondsSince1970();
  // start is captured by value because the lambda outlives this function.
  backend->setTimeSource([start] { return millisecondsSince1970() - start; });
  backend->setUtcSource([] { return fromUnixMilliseconds(millisecondsSince1970()); });
  backend->setRecording(false);  // a long run must not keep every request
  // The clocks are set first, so devices are added to a backend already on real time.
  addSimulatedDevices(*backend, devices);
  return backend;
}

}  // namespace gpsdo::sim
