// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Passes every call on to the real backend and keeps the feature reports that
// were handed to it, to compare with what reached the device.

#include <cstdint>
#include <vector>

#include "platform/hid/forwarding_hid.h"

namespace gpsdo::vmtest {

class FeatureRecorder : public platform::ForwardingHid {
 public:
  using ForwardingHid::ForwardingHid;

  std::vector<std::vector<std::uint8_t>> sent;

  bool setFeature(platform::HidHandle handle, std::span<const std::uint8_t> report) override {
    sent.emplace_back(report.begin(), report.end());
    return ForwardingHid::setFeature(handle, report);
  }
};

}  // namespace gpsdo::vmtest
