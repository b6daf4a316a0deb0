// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A HID backend that answers an enumeration from the last one as long as its
// monitor says the set of interfaces cannot have changed; every other call,
// opens included, goes to the inner backend as it comes. So a search that
// finds nothing repeats only its opens, which a device refused for lack of
// permission needs to be found once it may be opened.

#include <memory>
#include <optional>

#include "platform/hid/forwarding_hid.h"
#include "platform/hid/hid_change_monitor.h"

namespace gpsdo::platform {

class HidEnumerationCache final : public ForwardingHid {
 public:
  HidEnumerationCache(std::unique_ptr<HidBackend> inner, std::unique_ptr<HidChangeMonitor> monitor);

  std::vector<HidDeviceInfo> enumerate() override;

 private:
  std::unique_ptr<HidBackend> inner_;
  std::unique_ptr<HidChangeMonitor> monitor_;
  std::optional<std::vector<HidDeviceInfo>> last_;
};

}  // namespace gpsdo::platform
