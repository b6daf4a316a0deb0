// SPDX-License-Identifier: BSD-3-Clause
#include "device/device_link.h"

#include <algorithm>

#include "ui/model/controls.h"

namespace gpsdo::device {
namespace {

// Finds supported HID devices and opens and closes their handles, recording the outcome in the
// shared DeviceLinkState. Scanning and finding both pass each enumeration record through examine
// and then openExamined; the order matters, because openExamined opens the path that examine
// stored. scanUsbDevices closes each candidate again and keeps only its serial number in the list,
// while findTheHid stops at the selected one and leaves it open.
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
  // Codes from 0x80 up take two UTF-8 bytes: 0xE9 gives 0xC0 | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
  text.push_back(static_cast<char>(0xC0 | (code >> 6)));
  text.push_back(static_cast<char>(0x80 | (code & 0x3F)));
}

}  // namespace

std::string decodeHidString(std::span<const std::uint8_t> buffer) {
  std::string text;
  // The division drops an odd last byte, so both bytes of each counted unit lie within the buffer;
  // an empty buffer gives an empty text.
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
  // Makes the call harmless for a slot that is not open, which the loops below rely on: they close
  // after every candidate, including those never opened.
  if (handle == platform::kInvalidHidHandle) return;
  hid_.close(handle);
  handle = platform::kInvalidHidHandle;
}

bool DeviceLink::examine(const platform::HidDeviceInfo& info, std::string& serialNumber) {
  state_.devicePath = info.path;
  // The model rules read productId even with no device open: a device that
  // does not open must leave no model behind.
  state_.vendorId = 0;
  state_.productId = 0;
  if (!devices_.supports(info.vendorId, info.productId)) return false;
  if (!info.serialNumberKnown) {
    // Set only for a supported device, and kept until the next scan: findTheHid does not clear it.
    state_.serialNumberUnreadable = true;
    return false;
  }
  serialNumber = decodeHidString(info.serialNumber);
  return true;
}

bool DeviceLink::openExamined(const platform::HidDeviceInfo& info) {
  state_.hidHandle = hid_.open(state_.devicePath, platform::HidOpenMode::Synchronous);
  if (state_.hidHandle != platform::kInvalidHidHandle) {
    state_.vendorId = info.vendorId;
    state_.productId = info.productId;
    state_.versionNumber = info.releaseNumber;
    return true;
  }
  // Only ever raised here, so a later candidate that opens does not hide an earlier refusal.
  if (hid_.lastOpenFailure().accessDenied) state_.accessDenied = true;
  return false;
}

void showSerialNumbers(ui::ComboBox& serNo, ui::Label& lblSerialNumber) {
  if (serNo.count() == 1) {
    lblSerialNumber.setCaption(" " + serNo.text());
    lblSerialNumber.setVisible(true);
    // The hidden box keeps its entry, and findTheHid still reads the serial number from it.
    serNo.setVisible(false);
    serNo.setEnabled(false);
  } else if (serNo.count() >= 2) {
    serNo.setEnabled(true);
    serNo.setVisible(true);
    lblSerialNumber.setVisible(false);
  }
}

void DeviceLink::scanUsbDevices(ui::ComboBox& serNo, ui::Label& lblSerialNumber,
                                bool& positionReceived) {
  state_.scanComplete = false;
  state_.accessDenied = false;
  state_.serialNumberUnreadable = false;
  serNo.clear();
  serNo.setEnabled(false);
  positionReceived = false;

  int listed = 0;
  for (const auto& info : hid_.enumerate()) {
    std::string serialNumber;
    // Only a device that opens is listed, as when its identity was read through the handle.
    if (examine(info, serialNumber) && openExamined(info)) {
      serNo.addItem(serialNumber);
      // listed counts the added entries, not the records: if the second of three records is
      // unsupported, the indices are 0 and 1. Each new entry takes over the selection.
      serNo.setSelectedIndex(listed);
      ++listed;
    }
    closeHandle(state_.hidHandle);
  }

  showSerialNumbers(serNo, lblSerialNumber);
  state_.scanComplete = true;
}

bool DeviceLink::findTheHid(const ui::ComboBox& serNo) {
  state_.deviceFound = false;
  const std::string selected = serNo.text();
  for (const auto& info : hid_.enumerate()) {
    std::string serialNumber;
    // The serial number is compared before opening, so other devices are not opened during the
    // search.
    if (examine(info, serialNumber) && serialNumber == selected && openExamined(info)) {
      state_.deviceFound = true;
      // Leaving here skips the close below, so hidHandle stays open for the caller.
      break;
    }
    closeHandle(state_.hidHandle);
  }
  if (state_.deviceFound) {
    ++state_.connection;
    getDeviceCapabilities();
    // devicePath is still the match's own, because the loop ended before examine could store
    // another.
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
