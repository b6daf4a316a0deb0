// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A minimal backend for the protocol, subscription and walk tests: records
// what is sent and answers Get Feature and input reads from canned bytes.

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"

namespace gpsdo::testing {

class RecordingHid : public platform::HidBackend {
 public:
  std::vector<std::vector<std::uint8_t>> featureReports;
  std::vector<platform::HidHandle> featureHandles;  // the handle of each report
  std::vector<std::uint8_t> settingsBlock;
  int getFeatureCalls = 0;
  int readCalls = 0;
  std::span<std::uint8_t> lastReadBuffer;
  std::size_t readBytes = 0;
  bool readOk = true;

  std::vector<platform::HidDeviceInfo> enumerate() override { return {}; }
  platform::HidHandle open(const std::string&, platform::HidOpenMode) override {
    return platform::kInvalidHidHandle;
  }
  platform::HidOpenFailure lastOpenFailure() const override { return {}; }
  void close(platform::HidHandle) override {}
  bool getString(platform::HidHandle, platform::HidStringKind, std::span<std::uint8_t>) override {
    return false;
  }
  bool getReportLengths(platform::HidHandle, platform::HidReportLengths&) override { return false; }

  bool setFeature(platform::HidHandle handle, std::span<const std::uint8_t> report) override {
    featureHandles.push_back(handle);
    featureReports.emplace_back(report.begin(), report.end());
    return true;
  }
  bool getFeature(platform::HidHandle, std::span<std::uint8_t> report) override {
    ++getFeatureCalls;
    std::copy_n(settingsBlock.begin(), std::min(settingsBlock.size(), report.size()),
                report.begin());
    return true;
  }
  bool readInput(platform::HidHandle, std::span<std::uint8_t> buffer,
                 std::size_t& bytesRead) override {
    ++readCalls;
    lastReadBuffer = buffer;
    bytesRead = readBytes;
    return readOk;
  }
};

}  // namespace gpsdo::testing
