#pragma once
// Passes every call on to the real backend and keeps the feature reports that
// were handed to it, to compare with what reached the device.

#include <cstdint>
#include <vector>

#include "platform/hid_backend.h"

namespace gpsdo::vmtest {

class FeatureRecorder : public platform::HidBackend {
 public:
  explicit FeatureRecorder(platform::HidBackend& inner) : inner_(inner) {}

  std::vector<std::vector<std::uint8_t>> sent;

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
    sent.emplace_back(report.begin(), report.end());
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

}  // namespace gpsdo::vmtest
