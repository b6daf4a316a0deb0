// SPDX-License-Identifier: BSD-3-Clause
// gpsdo-cli: the command line on the window's core, for scripts and headless hosts.

#include <QCoreApplication>
#include <chrono>
#include <iostream>
#include <optional>
#include <string>
#include <thread>

#include "build_config.h"
#include "cli/cli.h"
#include "device/supported_models.h"
#include "platform/hid/system_hid.h"
#include "platform/os/stop_signals.h"
#include "platform/text/quoted_text.h"
#include "sim/real_time_simulation.h"

#if defined(_WIN32)
#include <io.h>
#else
#include <unistd.h>
#endif

namespace {

// Connects the real process to runCli: the standard streams, the clock, the sleep, the stop
// request and the device backend go into one Runtime, and runCli gets nothing else but the
// arguments. The stop signals are caught as main's first step. A backend is made when the factory
// is called, simulated or real by its flag; a real one that reports a start failure becomes a
// message on stderr and a null pointer.
std::int64_t monotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool stderrIsTerminal() {
#if defined(_WIN32)
  return _isatty(_fileno(stderr)) != 0;
#else
  return isatty(STDERR_FILENO) != 0;
#endif
}

}  // namespace

int main(int argc, char** argv) {
  gpsdo::platform::catchStopSignals();
  const QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("gpsdo-cli"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(gpsdo::build::kVersion));

  // Filled by position, so the order must follow the fields of Runtime. The last field, ownClock,
  // is left at its default of false, since time here passes without sleepMs.
  const gpsdo::cli::Runtime runtime{
      std::cout,
      std::cerr,
      [](bool simulate, const std::vector<gpsdo::sim::SimulatedDeviceSpec>& devices)
          -> std::unique_ptr<gpsdo::platform::HidBackend> {
        if (simulate) return gpsdo::sim::makeRealTimeSimulation(devices);
        std::optional<std::string> startFailure;
        auto hid = gpsdo::platform::makeSystemHid(gpsdo::device::hidIdFilter(), startFailure);
        if (startFailure) {
          std::cerr << "gpsdo-cli: HID could not start: "
                    << gpsdo::platform::shownText(*startFailure) << '\n';
          return nullptr;
        }
        return hid;
      },
      monotonicMs,
      [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
      gpsdo::platform::stopSignalReceived,
      stderrIsTerminal(),
  };
  return gpsdo::cli::runCli(QCoreApplication::arguments(), runtime);
}
