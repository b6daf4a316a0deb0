// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A HID backend that answers an enumeration from the last one as long as its
// monitor says the set of interfaces cannot have changed; every other call,
// opens included, goes to the inner backend as it comes. So a search that
// finds nothing repeats only its opens, which a device refused for lack of
// permission needs to be found once it may be opened.

#include <memory>
#include <optional>

#include "platform/hid/hid_backend.h"
#include "platform/hid/hid_change_monitor.h"

namespace gpsdo::platform {

class HidEnumerationCache final : public HidBackend {
 public:
  HidEnumerationCache(std::unique_ptr<HidBackend> inner, std::unique_ptr<HidChangeMonitor> monitor);

  std::vector<HidDeviceInfo> enumerate() override;
  HidHandle open(const std::string& path, HidOpenMode mode) override;
  HidOpenFailure lastOpenFailure() const override;
  void close(HidHandle handle) override;
  bool getString(HidHandle handle, HidStringKind kind, std::span<std::uint8_t> buffer) override;
  bool getReportLengths(HidHandle handle, HidReportLengths& lengths) override;
  bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) override;
  bool getFeature(HidHandle handle, std::span<std::uint8_t> report) override;
  bool readInput(HidHandle handle, std::span<std::uint8_t> buffer, std::size_t& bytesRead) override;

 private:
  std::unique_ptr<HidBackend> inner_;
  std::unique_ptr<HidChangeMonitor> monitor_;
  std::optional<std::vector<HidDeviceInfo>> last_;
};

}  // namespace gpsdo::platform
