// SPDX-License-Identifier: BSD-3-Clause
#include "cli/device_session.h"

#include <algorithm>

#include "build_config.h"
#include "diag/os_version.h"

namespace gpsdo::cli {
namespace {

constexpr double kTwipsPerPixel = 15;
constexpr std::int64_t kLongestSleepMs = 100;

app::Services servicesOf(HeadlessServices& s, platform::HidBackend& hid,
                         const device::SupportedDevices& devices,
                         device::ReceiverByteObserver* receiverBytes) {
  return app::Services{
      hid,
      s.pump,
      s.pauser,
      s.messageBox,
      s.clock,
      s.urlOpener,
      ui::NumberLocale{'.'},  // scripts read and write a point, whatever the locale
      devices,
      build::kMakerSite,
      build::kMapService,
      [] { return diag::getActualWindowsVersion(); },
      {},
      kTwipsPerPixel,
      receiverBytes};
}

}  // namespace

DeviceSession::DeviceSession(const Runtime& runtime, platform::HidBackend& hid,
                             const device::SupportedDevices& devices,
                             const std::string& serialNumber,
                             device::ReceiverByteObserver* receiverBytes)
    : serialNumber_(serialNumber),
      hid_(hid),
      devices_(devices),
      services_(runtime),
      frm_(servicesOf(services_, hid, devices, receiverBytes)),
      lastTick_(runtime.nowMs()) {
  frm_.pinSerialNumber(serialNumber);
  frm_.load();
}

std::int64_t DeviceSession::tickIfDue(std::int64_t now) {
  const int interval = frm_.window().Timer.interval();
  if (now - lastTick_ >= interval) {
    lastTick_ = now;
    frm_.window().Timer.fire();
  }
  return lastTick_ + frm_.window().Timer.interval();
}

void runSessions(const Runtime& runtime, const std::vector<DeviceSession*>& sessions,
                 std::int64_t durationMs, const std::function<bool()>& done) {
  const std::int64_t start = runtime.nowMs();
  while (!done() && !runtime.stopRequested()) {
    const std::int64_t now = runtime.nowMs();
    if (now - start >= durationMs) return;
    std::int64_t next = std::min(now + kLongestSleepMs, start + durationMs);
    for (DeviceSession* session : sessions) next = std::min(next, session->tickIfDue(now));
    runtime.sleepMs(static_cast<int>(std::max<std::int64_t>(1, next - runtime.nowMs())));
  }
}

}  // namespace gpsdo::cli
