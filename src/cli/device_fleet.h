// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Every attached device at once, each in its own session: devices that come
// are found by a discovery every second, devices that go are kept as not
// connected and followed when they return.

#include <memory>
#include <string>
#include <vector>

#include "cli/device_session.h"
#include "cli/device_snapshot.h"

namespace gpsdo::cli {

class DeviceFleet {
 public:
  // onlySerials: follow just those devices (--serial); empty: every device.
  DeviceFleet(const Runtime& runtime, platform::HidBackend& hid, device::SupportedDevices devices,
              std::vector<std::string> onlySerials);

  // Without onlySerials: follow just the first device that appears (one
  // receiver's stream to share).
  void followFirstToAppear() { followOne_ = true; }

  // Sessions made from now on show their receiver's stream to observer.
  void shareReceiverBytes(device::ReceiverByteObserver* observer) { receiverBytes_ = observer; }

  // Discovery when due, then the sessions' ticks that are due; gives the
  // time (runtime.nowMs) at which the next of them is due.
  std::int64_t step();

  const std::vector<std::unique_ptr<DeviceSession>>& sessions() const { return sessions_; }
  std::vector<DeviceSnapshot> snapshots();
  // The serial numbers of onlySerials that no device has carried yet.
  std::vector<std::string> awaited() const;

 private:
  void discover();
  bool known(const std::string& serialNumber) const;

  const Runtime& runtime_;
  platform::HidBackend& hid_;
  device::SupportedDevices devices_;
  std::vector<std::string> onlySerials_;
  bool followOne_ = false;
  std::vector<std::unique_ptr<DeviceSession>> sessions_;
  std::optional<std::int64_t> lastDiscovery_;
  device::ReceiverByteObserver* receiverBytes_ = nullptr;
};

}  // namespace gpsdo::cli
