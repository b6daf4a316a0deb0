// SPDX-License-Identifier: BSD-3-Clause
#include "cli/device_listing.h"

#include "device/firmware_version.h"
#include "ui/model/controls.h"
#include "ui/settings_view.h"

namespace gpsdo::cli {
namespace {

// Opens the n-th listed device the way the window opens its selection.
bool describe(device::DeviceLink& link, device::DeviceLinkState& state, const ui::ComboBox& serials,
              ListedDevice& listed, const device::SupportedDevices& devices) {
  if (!link.findTheHid(serials)) return false;
  listed.path = state.devicePath;
  listed.productId = state.productId;
  listed.releaseNumber = state.versionNumber;
  listed.model = modelName(devices, state.productId);
  const device::FirmwareVersion firmware = device::firmwareVersionOf(state.versionNumber);
  listed.firmware = ui::firmwareVersionText(firmware.major, firmware.minor);
  link.closeHandle(state.hidHandle);
  link.closeHandle(state.stringHandle);
  state.deviceFound = false;
  return true;
}

}  // namespace

std::string modelName(const device::SupportedDevices& devices, std::uint16_t productId) {
  return productId == devices.singleOutputProductId ? "single" : "dual";
}

DeviceList listDevices(platform::HidBackend& hid, const device::SupportedDevices& devices) {
  device::DeviceLinkState state;
  device::DeviceLink link(hid, state, devices);
  ui::ComboBox serials("SerNo");
  ui::Label label("lblSerialNumber");
  bool positionReceived = false;
  link.scanUsbDevices(serials, label, positionReceived);
  DeviceList listed;
  listed.accessDenied = state.accessDenied;
  for (int i = 0; i < serials.count(); ++i) {
    serials.setSelectedIndex(i);
    ListedDevice one;
    one.serialNumber = serials.text();
    // Duplicated serial numbers open the first of them, as in the window.
    if (describe(link, state, serials, one, devices)) listed.devices.push_back(one);
  }
  return listed;
}

}  // namespace gpsdo::cli
