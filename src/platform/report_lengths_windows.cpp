// Windows parses the descriptor itself: HidP_GetCaps on the preparsed data.

#include <algorithm>
#include <vector>

#include "platform/hid_caps_windows.h"
#include "platform/report_lengths.h"

namespace gpsdo::platform {
namespace {

// The input controls' capabilities; none where the parser refuses them.
std::vector<HIDP_BUTTON_CAPS> inputButtons(PHIDP_PREPARSED_DATA data, const HIDP_CAPS& caps) {
  std::vector<HIDP_BUTTON_CAPS> buttons(caps.NumberInputButtonCaps);
  USHORT count = caps.NumberInputButtonCaps;
  if (count == 0 ||
      HidP_GetButtonCaps(HidP_Input, buttons.data(), &count, data) != HIDP_STATUS_SUCCESS) {
    return {};
  }
  buttons.resize(std::min<std::size_t>(count, buttons.size()));
  return buttons;
}

std::vector<HIDP_VALUE_CAPS> inputValues(PHIDP_PREPARSED_DATA data, const HIDP_CAPS& caps) {
  std::vector<HIDP_VALUE_CAPS> values(caps.NumberInputValueCaps);
  USHORT count = caps.NumberInputValueCaps;
  if (count == 0 ||
      HidP_GetValueCaps(HidP_Input, values.data(), &count, data) != HIDP_STATUS_SUCCESS) {
    return {};
  }
  values.resize(std::min<std::size_t>(count, values.size()));
  return values;
}

bool readCaps(HANDLE device, ReportLayout& layout) {
  PHIDP_PREPARSED_DATA data = nullptr;
  if (!HidD_GetPreparsedData(device, &data)) return false;
  HIDP_CAPS caps{};
  const bool ok = HidP_GetCaps(data, &caps) == HIDP_STATUS_SUCCESS;
  if (ok) layout = layoutFromCaps(caps, inputButtons(data, caps), inputValues(data, caps));
  HidD_FreePreparsedData(data);
  return ok;
}

}  // namespace

ReportLayout layoutFromCaps(const HIDP_CAPS& caps, std::span<const HIDP_BUTTON_CAPS> buttons,
                            std::span<const HIDP_VALUE_CAPS> values) {
  ReportLayout layout;
  layout.lengths = {caps.InputReportByteLength, caps.FeatureReportByteLength};
  layout.usesReportIds =
      std::any_of(buttons.begin(), buttons.end(), [](const auto& b) { return b.ReportID != 0; }) ||
      std::any_of(values.begin(), values.end(), [](const auto& v) { return v.ReportID != 0; });
  return layout;
}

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
