#include "device/device_link.h"

#include <algorithm>

#include "build_config.h"
#include "ui/model/controls.h"

namespace gpsdo::device {
namespace {

constexpr std::size_t kCodeUnitSize = 2;
constexpr std::size_t kMaxStringUnits = 50;
constexpr unsigned char kFirstNonAsciiCode = 0x80;

// The low byte is a character of the single-byte (Latin-1) code page; the
// program's text is UTF-8.
void appendCharacter(std::string& text, unsigned char code) {
  if (code < kFirstNonAsciiCode) {
    text.push_back(static_cast<char>(code));
    return;
  }
  text.push_back(static_cast<char>(0xC0 | (code >> 6)));
  text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

}  // namespace

SupportedDevices buildSupportedDevices() {
  return {build::kVendorId, build::kDualOutputProductId, build::kSingleOutputProductId};
}

std::string decodeHidString(std::span<const std::uint8_t> buffer) {
  std::string text;
  const std::size_t units = std::min(buffer.size() / kCodeUnitSize, kMaxStringUnits);
  for (std::size_t unit = 0; unit < units; ++unit) {
    const std::uint8_t low = buffer[unit * kCodeUnitSize];
    if (low == 0) break;
    appendCharacter(text, low);
  }
  return text;
}

DeviceLink::DeviceLink(platform::HidBackend& hid, DeviceLinkState& state,
                       const SupportedDevices& devices)
    : hid_(hid), state_(state), devices_(devices) {}

void DeviceLink::closeHandle(platform::HidHandle& handle) {
  if (handle == platform::kInvalidHidHandle) return;
  hid_.close(handle);
  handle = platform::kInvalidHidHandle;
}

bool DeviceLink::openCandidate(const std::string& path) {
  state_.devicePath = path;
  state_.hidHandle = hid_.open(path, platform::HidOpenMode::Synchronous);
  // Cleared first, so that a device that cannot be opened or queried never matches.
  state_.vendorId = 0;
  state_.productId = 0;
  platform::HidAttributes attributes;
  if (hid_.getAttributes(state_.hidHandle, attributes)) {
    state_.vendorId = attributes.vendorId;
    state_.productId = attributes.productId;
    state_.versionNumber = attributes.versionNumber;
  }
  return devices_.supports(state_.vendorId, state_.productId);
}

bool DeviceLink::readSerialNumber(std::string& serialNumber) {
  std::array<std::uint8_t, platform::kHidStringBufferSize> buffer{};
  if (!hid_.getString(state_.hidHandle, platform::HidStringKind::SerialNumber, buffer)) {
    return false;
  }
  serialNumber = decodeHidString(buffer);
  return true;
}

void DeviceLink::scanUsbDevices(ui::ComboBox& serNo, ui::Label& lblSerialNumber,
                                bool& positionReceived) {
  state_.scanComplete = false;
  serNo.clear();
  serNo.setEnabled(false);
  positionReceived = false;

  int listed = 0;
  for (const auto& path : hid_.listInterfaces()) {
    std::string serialNumber;
    if (openCandidate(path) && readSerialNumber(serialNumber)) {
      serNo.addItem(serialNumber);
      serNo.setSelectedIndex(listed);
      ++listed;
    }
    closeHandle(state_.hidHandle);
  }

  if (listed == 1) {
    lblSerialNumber.setCaption(" " + serNo.text());
    lblSerialNumber.setVisible(true);
    serNo.setVisible(false);
    serNo.setEnabled(false);
  } else if (listed >= 2) {
    serNo.setEnabled(true);
    serNo.setVisible(true);
    lblSerialNumber.setVisible(false);
  }
  state_.scanComplete = true;
}

bool DeviceLink::findTheHid(const ui::ComboBox& serNo) {
  state_.deviceFound = false;
  const std::string selected = serNo.text();
  for (const auto& path : hid_.listInterfaces()) {
    std::string serialNumber;
    if (openCandidate(path) && readSerialNumber(serialNumber) && serialNumber == selected) {
      state_.deviceFound = true;
      break;
    }
    closeHandle(state_.hidHandle);
  }
  if (state_.deviceFound) {
    getDeviceCapabilities();
    state_.stringHandle = hid_.open(state_.devicePath, platform::HidOpenMode::Overlapped);
  }
  return state_.deviceFound;
}

void DeviceLink::getDeviceCapabilities() {
  platform::HidReportLengths lengths;
  if (!hid_.getReportLengths(state_.hidHandle, lengths)) return;
  state_.inputReportLength = lengths.input;
  state_.featureReportLength = lengths.feature;
}

}  // namespace gpsdo::device
