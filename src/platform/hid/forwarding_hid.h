// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Passes every call on to another backend: the base of the decorators that
// change one call or only watch (the enumeration cache, test doubles), so
// that a change of the interface is made once.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace gpsdo::platform {

class ForwardingHid : public HidBackend {
 public:
  explicit ForwardingHid(HidBackend& inner) : inner_(inner) {}

  std::vector<HidDeviceInfo> enumerate() override { return inner_.enumerate(); }
  HidHandle open(const std::string& path, HidOpenMode mode) override {
    return inner_.open(path, mode);
  }
  HidOpenFailure lastOpenFailure() const override { return inner_.lastOpenFailure(); }
  void close(HidHandle handle) override { inner_.close(handle); }
  bool getString(HidHandle handle, HidStringKind kind, std::span<std::uint8_t> buffer) override {
    return inner_.getString(handle, kind, buffer);
  }
  bool getReportLengths(HidHandle handle, HidReportLengths& lengths) override {
    return inner_.getReportLengths(handle, lengths);
  }
  bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) override {
    return inner_.setFeature(handle, report);
  }
  bool getFeature(HidHandle handle, std::span<std::uint8_t> report) override {
    return inner_.getFeature(handle, report);
  }
  bool readInput(HidHandle handle, std::span<std::uint8_t> buffer,
                 std::size_t& bytesRead) override {
    return inner_.readInput(handle, buffer, bytesRead);
  }

 private:
  HidBackend& inner_;
};

}  // namespace gpsdo::platform
