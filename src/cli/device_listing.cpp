// SPDX-License-Identifier: BSD-3-Clause
#include "cli/device_listing.h"

#include <algorithm>

#include "device/firmware_version.h"
#include "ui/model/controls.h"
#include "ui/settings_view.h"

namespace gpsdo::cli {
namespace {

bool opens(platform::HidBackend& hid, const std::string& path) {
  const platform::HidHandle handle = hid.open(path, platform::HidOpenMode::Synchronous);
  if (handle == platform::kInvalidHidHandle) return false;
  hid.close(handle);
  return true;
}

ListedDevice listedOf(const platform::HidDeviceInfo& record, const std::string& serialNumber,
                      const device::SupportedDevices& devices) {
  const device::FirmwareVersion firmware = device::firmwareVersionOf(record.releaseNumber);
  return ListedDevice{serialNumber,
                      record.path,
                      modelName(devices, record.productId),
                      ui::firmwareVersionText(firmware.major, firmware.minor),
                      record.productId,
                      record.releaseNumber};
}

}  // namespace

std::string modelName(const device::SupportedDevices& devices, std::uint16_t productId) {
  return productId == devices.singleOutputProductId ? "single" : "dual";
}

std::string noDeviceListed(const DeviceList& list) {
  if (!list.serialNumberUnreadable) return "no supported device is attached";
  return "a supported device is attached, but its serial number cannot be read (unplug it and "
         "plug it in again)";
}

// The window's scan gives the serial numbers; each entry is the next
// interface in enumeration order that carries it and opens, so that two
// devices with one serial number are each listed as they are (opening by
// serial number would find the first of them twice).
DeviceList listDevices(platform::HidBackend& hid, const device::SupportedDevices& devices) {
  device::DeviceLinkState state;
  device::DeviceLink link(hid, state, devices);
  ui::ComboBox serials("SerNo");
  ui::Label label("lblSerialNumber");
  bool positionReceived = false;
  link.scanUsbDevices(serials, label, positionReceived);
  DeviceList listed;
  listed.accessDenied = state.accessDenied;
  listed.serialNumberUnreadable = state.serialNumberUnreadable;
  const std::vector<platform::HidDeviceInfo> records = hid.enumerate();
  auto next = records.begin();
  for (const std::string& serialNumber : serials.entries()) {
    const auto found = std::find_if(next, records.end(), [&](const platform::HidDeviceInfo& r) {
      return devices.supports(r.vendorId, r.productId) && r.serialNumberKnown &&
             device::decodeHidString(r.serialNumber) == serialNumber && opens(hid, r.path);
    });
    if (found == records.end()) continue;  // gone since the scan
    listed.devices.push_back(listedOf(*found, serialNumber, devices));
    next = found + 1;
  }
  return listed;
}

}  // namespace gpsdo::cli
