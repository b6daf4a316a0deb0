// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Every attached device at once, each in its own session: devices that come
// are found by a discovery every second, devices that go are kept as not
// connected and followed when they return.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/device_session.h"
#include "cli/device_snapshot.h"

namespace gpsdo::cli {

class DeviceFleet {
 public:
  // onlySerial: follow just that device (--serial).
  DeviceFleet(const Runtime& runtime, platform::HidBackend& hid, device::SupportedDevices devices,
              std::optional<std::string> onlySerial);

  // Sessions made from now on show their receiver's stream to observer.
  void shareReceiverBytes(device::ReceiverByteObserver* observer) { receiverBytes_ = observer; }

  // Discovery when due, then the sessions' ticks that are due; gives the
  // time (runtime.nowMs) at which the next of them is due.
  std::int64_t step();

  const std::vector<std::unique_ptr<DeviceSession>>& sessions() const { return sessions_; }
  std::vector<DeviceSnapshot> snapshots();

 private:
  void discover();
  bool known(const std::string& serialNumber) const;

  const Runtime& runtime_;
  platform::HidBackend& hid_;
  device::SupportedDevices devices_;
  std::optional<std::string> onlySerial_;
  std::vector<std::unique_ptr<DeviceSession>> sessions_;
  std::optional<std::int64_t> lastDiscovery_;
  device::ReceiverByteObserver* receiverBytes_ = nullptr;
};

}  // namespace gpsdo::cli
