// SPDX-License-Identifier: BSD-3-Clause
// gpsdo-cli: the command line on the window's core, for scripts and headless hosts.

#include <QCoreApplication>
#include <chrono>
#include <csignal>
#include <iostream>
#include <thread>

#include "build_config.h"
#include "cli/cli.h"
#include "platform/hidapi_backend.h"
#include "sim/real_time_simulation.h"

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void requestStop(int) {
  stopSignal = 1;
}

std::int64_t monotonicMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace

int main(int argc, char** argv) {
  const QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("gpsdo-cli"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(gpsdo::build::kVersion));
  std::signal(SIGINT, requestStop);
  std::signal(SIGTERM, requestStop);

  const gpsdo::cli::Runtime runtime{
      std::cout,
      std::cerr,
      [](bool simulate, const std::vector<gpsdo::sim::SimulatedDeviceSpec>& devices)
          -> std::unique_ptr<gpsdo::platform::HidBackend> {
        if (simulate) return gpsdo::sim::makeRealTimeSimulation(devices);
        auto hid = std::make_unique<gpsdo::platform::HidapiBackend>();
        if (const auto why = hid->startFailure()) {
          std::cerr << "gpsdo-cli: HID could not start: " << *why << '\n';
          return nullptr;
        }
        return hid;
      },
      monotonicMs,
      [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); },
      [] { return stopSignal != 0; },
  };
  return gpsdo::cli::runCli(QCoreApplication::arguments(), runtime);
}
