// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The device models this program serves, as data: discovery, and whatever
// describes the devices to the system (udev rule, AppStream modaliases), read
// this one table built from the build settings.

#include <array>
#include <cstdint>

#include "build_config.h"
#include "platform/hid/hid_id_filter.h"

namespace gpsdo::device {

enum class OutputCount { Dual, Single };

struct SupportedModel {
  OutputCount outputs;
  std::uint16_t vendorId;
  std::uint16_t productId;
};

inline constexpr std::array<SupportedModel, 2> kSupportedModels{{
    {OutputCount::Dual, build::kVendorId, build::kDualOutputProductId},
    {OutputCount::Single, build::kVendorId, build::kSingleOutputProductId},
}};

// Which devices are ours, as discovery and the window's model rules ask it.
struct SupportedDevices {
  std::uint16_t vendorId = 0;
  std::uint16_t dualOutputProductId = 0;
  std::uint16_t singleOutputProductId = 0;

  bool supports(std::uint16_t vid, std::uint16_t pid) const {
    return vid == vendorId && (pid == dualOutputProductId || pid == singleOutputProductId);
  }
};

// The build's supported devices, from the table above.
constexpr SupportedDevices buildSupportedDevices() {
  SupportedDevices devices;
  for (const SupportedModel& model : kSupportedModels) {
    devices.vendorId = model.vendorId;
    if (model.outputs == OutputCount::Dual) devices.dualOutputProductId = model.productId;
    if (model.outputs == OutputCount::Single) devices.singleOutputProductId = model.productId;
  }
  return devices;
}

// The same, as the HID layer asks it.
inline platform::HidIdFilter hidIdFilter(SupportedDevices devices = buildSupportedDevices()) {
  return [devices](std::uint16_t vid, std::uint16_t pid) { return devices.supports(vid, pid); };
}

}  // namespace gpsdo::device
