// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The attached supported devices, found by the window's own discovery.

#include <cstdint>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "platform/hid/hid_backend.h"

namespace gpsdo::cli {

struct ListedDevice {
  std::string serialNumber;
  std::string path;
  std::string model;     // "dual" or "single"
  std::string firmware;  // as the window shows it, "1.09"
  std::uint16_t productId = 0;
  std::uint16_t releaseNumber = 0;
};

// "dual" or "single" for a supported product ID.
std::string modelName(const device::SupportedDevices& devices, std::uint16_t productId);

struct DeviceList {
  std::vector<ListedDevice> devices;
  bool accessDenied = false;            // a supported device was refused for lack of permission
  bool serialNumberUnreadable = false;  // a supported device was left out for it
};

// Why none is listed: "no supported device is attached", or that one is
// attached whose serial number cannot be read.
std::string noDeviceListed(const DeviceList& list);

// In enumeration order; a device that cannot be opened, or whose serial
// number cannot be read, is not listed.
DeviceList listDevices(platform::HidBackend& hid, const device::SupportedDevices& devices);

}  // namespace gpsdo::cli
