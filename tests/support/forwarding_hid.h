// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Passes every call on to another backend: the base of the test decorators
// that only watch or borrow, so that a change of the interface is made once.

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace gpsdo::testing {

class ForwardingHid : public platform::HidBackend {
 public:
  explicit ForwardingHid(platform::HidBackend& inner) : inner_(inner) {}

  std::vector<platform::HidDeviceInfo> enumerate() override { return inner_.enumerate(); }
  platform::HidHandle open(const std::string& path, platform::HidOpenMode mode) override {
    return inner_.open(path, mode);
  }
  platform::HidOpenFailure lastOpenFailure() const override { return inner_.lastOpenFailure(); }
  void close(platform::HidHandle handle) override { inner_.close(handle); }
  bool getString(platform::HidHandle handle, platform::HidStringKind kind,
                 std::span<std::uint8_t> buffer) override {
    return inner_.getString(handle, kind, buffer);
  }
  bool getReportLengths(platform::HidHandle handle, platform::HidReportLengths& lengths) override {
    return inner_.getReportLengths(handle, lengths);
  }
  bool setFeature(platform::HidHandle handle, std::span<const std::uint8_t> report) override {
    return inner_.setFeature(handle, report);
  }
  bool getFeature(platform::HidHandle handle, std::span<std::uint8_t> report) override {
    return inner_.getFeature(handle, report);
  }
  bool readInput(platform::HidHandle handle, std::span<std::uint8_t> buffer,
                 std::size_t& bytesRead) override {
    return inner_.readInput(handle, buffer, bytesRead);
  }

 private:
  platform::HidBackend& inner_;
};

}  // namespace gpsdo::testing
