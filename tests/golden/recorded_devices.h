// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The USB IDs of the devices every trace here was recorded on: the build
// settings' defaults. A build configured for other IDs replays the traces as
// these devices, and the recorder refuses to record with others.

#include "device/supported_models.h"

namespace gpsdo::golden {

inline constexpr device::SupportedDevices kRecordedDevices{0x1209, 0x7D50, 0x7D51};

inline constexpr bool builtForRecordedDevices() {
  const device::SupportedDevices built = device::buildSupportedDevices();
  return built.vendorId == kRecordedDevices.vendorId &&
         built.dualOutputProductId == kRecordedDevices.dualOutputProductId &&
         built.singleOutputProductId == kRecordedDevices.singleOutputProductId;
}

}  // namespace gpsdo::golden
