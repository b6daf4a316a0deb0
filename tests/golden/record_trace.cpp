// SPDX-License-Identifier: BSD-3-Clause
// Records a HID trace of the window's core for the golden replay tests: the
// window loads, runs its timer for a number of ticks and closes, on simulated
// devices (on simulated time) or on the real ones through hidapi (on real time).
//
//   golden-trace-recorder --ticks=N [--simulate=DEVICES] [--unplug=TICK] FILE
//
// --unplug pulls every simulated device out at that tick and plugs them back
// in ten ticks later.

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "device/supported_models.h"
#include "headless_window.h"
#include "platform/hid/hidapi_backend.h"
#include "platform/os/sleep_pauser.h"
#include "platform/trace/hid_trace.h"
#include "recorded_devices.h"
#include "sim/simulated_backend.h"
#include "sim/simulation_options.h"

namespace {

using namespace gpsdo;

constexpr int kPluggedOutTicks = 10;

struct Options {
  int ticks = 0;
  bool simulate = false;
  std::string devices;
  // Ticks count from 0, as in the loop of main: --unplug=5 takes the devices out before the sixth
  // timer run and puts them back at tick 15, before the sixteenth. A recording of 15 ticks or
  // fewer would end with them still out.
  int unplugAt = -1;
  std::string file;
};

bool parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument.starts_with("--ticks=")) {
      // The 8 skips "--ticks=". Text that is not a number reads as 0, which the check at the end
      // of parse refuses.
      options.ticks = std::atoi(argv[i] + 8);
    } else if (argument.starts_with("--simulate=")) {
      options.simulate = true;
      options.devices = argument.substr(11);
    } else if (argument.starts_with("--unplug=")) {
      options.unplugAt = std::atoi(argv[i] + 9);
    } else if (!argument.starts_with("-") && options.file.empty()) {
      options.file = argument;
    } else {
      // Unknown options end here, and so does a second file name, because the branch above takes
      // one only while options.file is empty.
      return false;
    }
  }
  return options.ticks > 0 && !options.file.empty();
}

void setPlugged(sim::SimulatedBackend& backend,
                const std::vector<sim::SimulatedDeviceSpec>& devices, bool plugged) {
  for (const sim::SimulatedDeviceSpec& device : devices) {
    const std::string& serial = device.identity.serialNumber;
    plugged ? backend.plug(serial) : backend.unplug(serial);
  }
}

int fail(const std::string& message) {
  std::fprintf(stderr, "golden-trace-recorder: %s\n", message.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!parse(argc, argv, options)) {
    return fail("usage: golden-trace-recorder --ticks=N [--simulate=DEVICES] [--unplug=TICK] FILE");
  }
  if (!golden::builtForRecordedDevices()) {
    return fail("built for other USB IDs than the golden traces' (see recorded_devices.h)");
  }
  std::vector<sim::SimulatedDeviceSpec> devices;
  std::string error;
  // Without --simulate the text is not parsed and devices stays empty, so the simulation is given
  // nothing to add.
  if (options.simulate && !sim::parseSimulateOption(options.devices, devices, error)) {
    return fail(error);
  }
  sim::SimulatedBackend simulation;
  sim::addSimulatedDevices(simulation, devices);
  platform::HidapiBackend hidapi(device::hidIdFilter());
  // The cast gives both branches the type HidBackend; the two backends are unrelated classes to
  // the conditional operator otherwise.
  platform::HidBackend& device =
      options.simulate ? static_cast<platform::HidBackend&>(simulation) : hidapi;
  // The trace stands between the window and the chosen backend, so the window below is built on
  // the trace and not on the device itself. Being declared later, the window is also destroyed
  // first, while the trace and the backend still exist.
  platform::HidTrace trace(device, options.file);
  if (!trace.tracing()) return fail("cannot write " + options.file);

  platform::NullPauser noPause;
  platform::SleepPauser sleep;
  golden::HeadlessWindow window(trace,
                                options.simulate ? static_cast<platform::Pauser&>(noPause) : sleep,
                                golden::kRecordedDevices);
  window.frm.load();
  for (int tick = 0; tick < options.ticks; ++tick) {
    if (options.simulate) {
      // Plugging comes before the time step and the timer run, so that the same tick already meets
      // the changed set of devices.
      if (tick == options.unplugAt) setPlugged(simulation, devices, false);
      if (tick == options.unplugAt + kPluggedOutTicks) setPlugged(simulation, devices, true);
      // The interval is read again on each tick, so a change the window makes to its timer counts
      // from the next step.
      simulation.advance(window.interval());
    } else {
      std::this_thread::sleep_for(std::chrono::milliseconds(window.interval()));
    }
    window.fireTimer();
  }
  window.frm.unload();
  return 0;
}
