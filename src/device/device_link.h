// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The one open device: discovery among the HID interfaces, the link state
// that most of the program reads, and the HID string decoding.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "device/supported_models.h"
#include "platform/hid/hid_backend.h"

namespace gpsdo::ui {
class ComboBox;
class Label;
}  // namespace gpsdo::ui

namespace gpsdo::device {

inline constexpr std::size_t kInputReportBufferSize = 13001;

// Firmware gates; every one needs major version 1 exactly.
constexpr bool isLowPowerFirmware(int major, int minor) {
  return major == 1 && minor > 2;
}
constexpr bool isReceiverOptionsFirmware(int major, int minor) {
  return major == 1 && minor >= 7;
}
constexpr bool isNmeaFirmware(int major, int minor) {
  return major == 1 && minor >= 8;
}
constexpr bool isEarlyFirmware(int major, int minor) {
  return major == 1 && minor <= 2;
}

struct DeviceLinkState {
  platform::HidHandle hidHandle = platform::kInvalidHidHandle;
  platform::HidHandle stringHandle = platform::kInvalidHidHandle;
  std::string devicePath;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t versionNumber = 0;
  std::uint16_t inputReportLength = 0;
  std::uint16_t featureReportLength = 0;

  // Counts the opens: the receiver bytes of one connection are never taken
  // for the next one's.
  std::uint32_t connection = 0;

  bool deviceFound = false;
  bool settingsLoaded = false;
  bool scanComplete = false;
  bool forceClose = false;
  // Since the last scan began, a supported device was refused to open for
  // lack of permission.
  bool accessDenied = false;
  // Since the last scan began, a supported device was left out because its
  // serial number could not be read.
  bool serialNumberUnreadable = false;

  // Written by the settings load.
  std::int16_t firmwareMajor = 0;
  std::int16_t firmwareMinor = 0;
  std::string firmwareVersionText;
  std::int16_t antennaCurrent = -1;
  std::uint8_t gnssMask = 0;
  std::uint8_t dynamicModelCode = 0;
  bool lastEnabledState = false;

  // Written by the input report walk.
  std::uint8_t statusFlags = 0;
  std::array<std::uint8_t, kInputReportBufferSize> inputReportBuffer{};

  // Firmware gates, always on the numbers.
  bool lowPowerFirmware() const { return isLowPowerFirmware(firmwareMajor, firmwareMinor); }
  bool receiverOptionsFirmware() const {
    return isReceiverOptionsFirmware(firmwareMajor, firmwareMinor);
  }
  bool nmeaFirmware() const { return isNmeaFirmware(firmwareMajor, firmwareMinor); }
  bool earlyFirmware() const { return isEarlyFirmware(firmwareMajor, firmwareMinor); }
};

// Turns a HID string query's UTF-16 buffer into text: one character per code
// unit (its low byte, as Latin-1, written in UTF-8), up to the first unit
// whose low byte is 0 or 50 units.
std::string decodeHidString(std::span<const std::uint8_t> buffer);

// Shows the list of serial numbers in serNo as a scan leaves it, by the number
// of entries: one as lblSerialNumber, more as serNo; none leaves both as they are.
void showSerialNumbers(ui::ComboBox& serNo, ui::Label& lblSerialNumber);

// Discovery and opening. Both operations run only while no device is open and
// reuse the hidHandle slot for every candidate. Identity and serial number come
// from the enumeration records; only supported devices are ever opened.
class DeviceLink {
 public:
  DeviceLink(platform::HidBackend& hid, DeviceLinkState& state, const SupportedDevices& devices);

  // Rebuilds serNo from the attached supported devices (the last one selected)
  // and shows either serNo or lblSerialNumber. Clears positionReceived.
  void scanUsbDevices(ui::ComboBox& serNo, ui::Label& lblSerialNumber, bool& positionReceived);

  // Opens the supported device whose serial number is the text selected in
  // serNo, on both handles. Sets deviceFound to its result.
  bool findTheHid(const ui::ComboBox& serNo);

  // Fills the report lengths from hidHandle; a failed query leaves them as they were.
  void getDeviceCapabilities();

  // Closes a handle slot if it is open and marks it closed.
  void closeHandle(platform::HidHandle& handle);

  platform::HidBackend& hid() { return hid_; }

 private:
  // Takes the record's path into the state and clears the IDs; true, with its
  // serial number, when it is a supported device whose serial number is known.
  bool examine(const platform::HidDeviceInfo& info, std::string& serialNumber);
  // Opens the examined device into hidHandle, and only then takes its IDs and
  // release number; the caller closes it.
  bool openExamined(const platform::HidDeviceInfo& info);

  platform::HidBackend& hid_;
  DeviceLinkState& state_;
  SupportedDevices devices_;
};

}  // namespace gpsdo::device
