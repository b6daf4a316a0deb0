// SPDX-License-Identifier: BSD-3-Clause
#include "cli/device_fleet.h"

#include <algorithm>

#include "cli/device_listing.h"

namespace gpsdo::cli {
namespace {

// Keeps one session per serial number and drives them all from step(), which the caller repeats,
// using the returned time to know when to come back. Sessions are added by discover() and never
// removed, so a device that is unplugged keeps its place and known() stays true for it.
constexpr std::int64_t kDiscoveryIntervalMs = 1000;

}  // namespace

DeviceFleet::DeviceFleet(const Runtime& runtime, platform::HidBackend& hid,
                         device::SupportedDevices devices, std::vector<std::string> onlySerials)
    : runtime_(runtime), hid_(hid), devices_(devices), onlySerials_(std::move(onlySerials)) {}

bool DeviceFleet::known(const std::string& serialNumber) const {
  return std::any_of(sessions_.begin(), sessions_.end(),
                     [&](const auto& s) { return s->serialNumber() == serialNumber; });
}

void DeviceFleet::discover() {
  for (const ListedDevice& device : listDevices(hid_, devices_).devices) {
    if (!onlySerials_.empty() && std::find(onlySerials_.begin(), onlySerials_.end(),
                                           device.serialNumber) == onlySerials_.end())
      continue;
    // Sessions are keyed by serial number, so a second device carrying the same one gets no
    // session of its own.
    if (known(device.serialNumber)) continue;
    // Narrowing the filter to this serial number makes the check above skip every other device, in
    // the rest of this loop and in later discoveries.
    if (followOne_) onlySerials_ = {device.serialNumber};
    sessions_.push_back(std::make_unique<DeviceSession>(runtime_, hid_, devices_,
                                                        device.serialNumber, receiverBytes_));
  }
}

std::int64_t DeviceFleet::step() {
  const std::int64_t now = runtime_.nowMs();
  if (!lastDiscovery_ || now - *lastDiscovery_ >= kDiscoveryIntervalMs) {
    lastDiscovery_ = now;
    discover();
  }
  std::int64_t next = *lastDiscovery_ + kDiscoveryIntervalMs;
  for (const auto& session : sessions_) {
    // The earliest due time wins: after a discovery at 5000 the next is due at 6000, but a session
    // due at 5250 makes the result 5250. The clock is read anew because earlier ticks take time.
    next = std::min(next, session->tickIfDue(runtime_.nowMs()));
  }
  return next;
}

std::vector<DeviceSnapshot> DeviceFleet::snapshots() {
  std::vector<DeviceSnapshot> all;
  for (const auto& session : sessions_) all.push_back(takeSnapshot(*session));
  return all;
}

std::vector<std::string> DeviceFleet::awaited() const {
  std::vector<std::string> serials;
  for (const std::string& serial : onlySerials_) {
    if (!known(serial)) serials.push_back(serial);
  }
  return serials;
}

}  // namespace gpsdo::cli
