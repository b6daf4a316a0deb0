// SPDX-License-Identifier: BSD-3-Clause
// hidapi ignores the result of HidD_GetSerialNumberString: an empty serial
// number is asked again, of the HID class driver, to tell a failure from an
// empty string.

// windows.h first: hidsdi.h needs its types.
// clang-format off
#include <windows.h>
// mingw-w64 declares the HID functions without C linkage.
extern "C" {
#include <hidsdi.h>
}
// clang-format on

#include <array>

#include "platform/hid/serial_number.h"

namespace gpsdo::platform {
namespace {

// The driver's longest string: 126 UTF-16 units and the terminator.
constexpr std::size_t kSerialUnits = 127;

}  // namespace

bool serialNumberRead(const std::string& path, const wchar_t* serialNumber, bool ours) {
  if (serialNumber == nullptr) return false;
  if (serialNumber[0] != L'\0') return true;
  if (!ours) return false;
  // No access rights are needed for the string queries.
  const HANDLE device = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return false;
  std::array<wchar_t, kSerialUnits> text{};
  const bool read = HidD_GetSerialNumberString(device, text.data(),
                                               static_cast<ULONG>(text.size() * sizeof(wchar_t)));
  CloseHandle(device);
  return read;
}

}  // namespace gpsdo::platform
