// Windows parses the descriptor itself: HidP_GetCaps on the preparsed data.
#if defined(_WIN32)

// windows.h first: hidsdi.h needs its types (and brings hidpi.h).
// clang-format off
#include <windows.h>
#include <hidsdi.h>
// clang-format on

#include <vector>

#include "platform/report_lengths.h"

namespace gpsdo::platform {
namespace {

// Numbered reports show in the report IDs of the input controls.
bool inputUsesReportIds(PHIDP_PREPARSED_DATA data, const HIDP_CAPS& caps) {
  std::vector<HIDP_BUTTON_CAPS> buttons(caps.NumberInputButtonCaps);
  USHORT buttonCount = caps.NumberInputButtonCaps;
  if (buttonCount > 0 &&
      HidP_GetButtonCaps(HidP_Input, buttons.data(), &buttonCount, data) == HIDP_STATUS_SUCCESS) {
    for (USHORT i = 0; i < buttonCount; ++i) {
      if (buttons[i].ReportID != 0) return true;
    }
  }
  std::vector<HIDP_VALUE_CAPS> values(caps.NumberInputValueCaps);
  USHORT valueCount = caps.NumberInputValueCaps;
  if (valueCount > 0 &&
      HidP_GetValueCaps(HidP_Input, values.data(), &valueCount, data) == HIDP_STATUS_SUCCESS) {
    for (USHORT i = 0; i < valueCount; ++i) {
      if (values[i].ReportID != 0) return true;
    }
  }
  return false;
}

bool readCaps(HANDLE device, ReportLayout& layout) {
  PHIDP_PREPARSED_DATA data = nullptr;
  if (!HidD_GetPreparsedData(device, &data)) return false;
  HIDP_CAPS caps{};
  const bool ok = HidP_GetCaps(data, &caps) == HIDP_STATUS_SUCCESS;
  if (ok) {
    layout.lengths = {caps.InputReportByteLength, caps.FeatureReportByteLength};
    layout.usesReportIds = inputUsesReportIds(data, caps);
  }
  HidD_FreePreparsedData(data);
  return ok;
}

}  // namespace

bool readReportLayout(const std::string& path, ReportLayout& layout) {
  // No access rights are needed for the preparsed data.
  const HANDLE device = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
  if (device == INVALID_HANDLE_VALUE) return false;
  const bool ok = readCaps(device, layout);
  CloseHandle(device);
  return ok;
}

}  // namespace gpsdo::platform

#endif
