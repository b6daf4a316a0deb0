// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What a command needs from its surroundings, injected so that the scenario
// tests run every command in-process on simulated time.

#include <cstdint>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cli/exit_codes.h"
#include "platform/hid/hid_backend.h"
#include "sim/simulation_options.h"

namespace gpsdo::cli {

struct Runtime {
  std::ostream& out;
  std::ostream& err;
  // The real devices (simulate false) or the simulated ones of --simulate.
  std::function<std::unique_ptr<platform::HidBackend>(
      bool simulate, const std::vector<sim::SimulatedDeviceSpec>& devices)>
      makeBackend;
  std::function<std::int64_t()> nowMs;  // monotonic
  std::function<void(int)> sleepMs;
  std::function<bool()> stopRequested;  // SIGTERM, SIGINT or SIGHUP
  // stderr is a terminal, where a line may be rewritten in place.
  bool errIsTerminal = false;
  // A replay's clock: time moves only with sleepMs, so an event loop sleeps
  // through it rather than waiting on real time.
  bool ownClock = false;

  // Prints "gpsdo-cli: message" as one line on stderr, escaped; returns the code.
  int fail(ExitCode code, const std::string& message) const;
  // The same line, for a note that is no failure.
  void note(const std::string& message) const;
};

}  // namespace gpsdo::cli
