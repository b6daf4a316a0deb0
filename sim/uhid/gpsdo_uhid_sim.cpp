// SPDX-License-Identifier: BSD-3-Clause
// gpsdo-uhid-sim: the simulated devices as real kernel HID devices, so that
// the real program (and its HID layer) can be tried without hardware.

#include <poll.h>
#include <sys/signalfd.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "sim/simulated_device.h"
#include "sim/uhid/uhid_options.h"
#include "sim/utc_time.h"

namespace gpsdo::sim::uhid {
namespace {

constexpr int kTickMs = 10;

struct Face {
  std::unique_ptr<SimulatedDevice> device;
  std::unique_ptr<UhidDevice> uhid;
};

int blockSignals() {
  sigset_t signals;
  sigemptyset(&signals);
  for (const int signal : {SIGUSR1, SIGINT, SIGTERM, SIGHUP}) sigaddset(&signals, signal);
  if (sigprocmask(SIG_BLOCK, &signals, nullptr) != 0) return -1;
  return signalfd(-1, &signals, SFD_CLOEXEC);
}

// SIGUSR1 unplugs every device when the first is plugged, else plugs them all.
bool handleSignal(int signalFd, std::vector<Face>& faces) {
  signalfd_siginfo info{};
  if (read(signalFd, &info, sizeof info) != static_cast<ssize_t>(sizeof info)) return true;
  if (info.ssi_signo != SIGUSR1) return false;
  const bool unplug = !faces.empty() && faces.front().uhid->plugged();
  for (Face& face : faces) {
    if (unplug) {
      face.uhid->unplug();
    } else {
      face.uhid->plug();
    }
  }
  std::printf("gpsdo-uhid-sim: %s\n", unplug ? "unplugged" : "plugged in");
  std::fflush(stdout);
  return true;
}

std::int64_t elapsedMs(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() -
                                                               start)
      .count();
}

platform::UtcDateTime utcNow() {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  return fromUnixMilliseconds(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

// Returns false when a device's file failed.
bool serveRequests(const std::vector<pollfd>& ready, std::vector<Face>& faces) {
  for (std::size_t i = 1; i < ready.size(); ++i) {
    if ((ready[i].revents & POLLIN) == 0) continue;
    for (Face& face : faces) {
      if (face.uhid->fd() == ready[i].fd && !face.uhid->handleEvent()) return false;
    }
  }
  return true;
}

int run(std::vector<Face>& faces, int signalFd) {
  const auto start = std::chrono::steady_clock::now();
  std::vector<pollfd> watched;
  for (;;) {
    watched.assign(1, pollfd{signalFd, POLLIN, 0});
    for (const Face& face : faces) {
      if (face.uhid->plugged()) watched.push_back(pollfd{face.uhid->fd(), POLLIN, 0});
    }
    if (poll(watched.data(), watched.size(), kTickMs) < 0 && errno != EINTR) return 1;
    if ((watched[0].revents & POLLIN) != 0 && !handleSignal(signalFd, faces)) return 0;
    if (!serveRequests(watched, faces)) return 1;
    const std::int64_t now = elapsedMs(start);
    const platform::UtcDateTime utc = utcNow();
    for (Face& face : faces) face.uhid->stream(now, utc);
  }
}

int runMain(int argc, char** argv) {
  UhidOptions options;
  std::string error;
  if (!parseUhidOptions(std::vector<std::string_view>(argv + 1, argv + argc), options, error)) {
    std::fprintf(stderr, "gpsdo-uhid-sim: %s\n\n%s", error.c_str(), uhidUsage().c_str());
    return 2;
  }
  if (options.help) {
    std::fputs(uhidUsage().c_str(), stdout);
    return 0;
  }
  SetReportLog log;
  if (!log.open(options.logPath)) {
    std::fprintf(stderr, "gpsdo-uhid-sim: cannot write %s: %s\n", options.logPath.c_str(),
                 log.error().c_str());
    return 1;
  }
  OpenLog openLog;
  if (!openLog.open(options.openLogPath)) {
    std::fprintf(stderr, "gpsdo-uhid-sim: cannot write %s: %s\n", options.openLogPath.c_str(),
                 openLog.error().c_str());
    return 1;
  }
  const int signalFd = blockSignals();
  if (signalFd < 0) return 1;
  std::vector<SimulatedDeviceSpec> specs = options.devices;
  specs.insert(specs.end(), options.unrelated.begin(), options.unrelated.end());
  std::vector<Face> faces;
  for (const SimulatedDeviceSpec& deviceSpec : specs) {
    auto device = std::make_unique<SimulatedDevice>(deviceSpec.identity);
    applySimulatedDeviceSpec(*device, deviceSpec);
    auto uhid = std::make_unique<UhidDevice>(*device, log, options.fault);
    uhid->setOpenLog(openLog);
    if (!uhid->plug()) return 1;
    std::printf("gpsdo-uhid-sim: %s %04X:%04X plugged in\n",
                deviceSpec.identity.serialNumber.c_str(), deviceSpec.identity.vendorId,
                deviceSpec.identity.productId);
    faces.push_back({std::move(device), std::move(uhid)});
  }
  std::fflush(stdout);
  return run(faces, signalFd);
}

}  // namespace
}  // namespace gpsdo::sim::uhid

int main(int argc, char** argv) {
  return gpsdo::sim::uhid::runMain(argc, argv);
}
