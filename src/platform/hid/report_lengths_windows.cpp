// SPDX-License-Identifier: BSD-3-Clause
// Windows parses the descriptor itself: HidP_GetCaps on the preparsed data.

#include <algorithm>
#include <vector>

#include "platform/hid/hid_caps_windows.h"
#include "platform/hid/report_lengths.h"

namespace gpsdo::platform {
namespace {

// The capabilities of the input controls, as query(buffer, &count) gives
// them; none where the parser refuses them.
template <typename Caps, typename Query>
std::vector<Caps> inputCaps(USHORT count, Query query) {
  std::vector<Caps> caps(count);
  // The query overwrites count with the number of entries it filled in.
  if (count == 0 || query(caps.data(), &count) != HIDP_STATUS_SUCCESS) return {};
  // Drops unfilled entries, whose zeroed fields describe no control; the minimum keeps the vector
  // from growing.
  caps.resize(std::min<std::size_t>(count, caps.size()));
  return caps;
}

// Once the preparsed data is obtained, it is freed whether or not the capabilities could be read.
// The lambdas use it too, so the release comes last.
bool readCaps(HANDLE device, ReportLayout& layout) {
  PHIDP_PREPARSED_DATA data = nullptr;
  if (!HidD_GetPreparsedData(device, &data)) return false;
  HIDP_CAPS caps{};
  const bool ok = HidP_GetCaps(data, &caps) == HIDP_STATUS_SUCCESS;
  if (ok) {
    const auto buttons = inputCaps<HIDP_BUTTON_CAPS>(
        caps.NumberInputButtonCaps, [data](HIDP_BUTTON_CAPS* out, USHORT* count) {
          return HidP_GetButtonCaps(HidP_Input, out, count, data);
        });
    const auto values = inputCaps<HIDP_VALUE_CAPS>(
        caps.NumberInputValueCaps, [data](HIDP_VALUE_CAPS* out, USHORT* count) {
          return HidP_GetValueCaps(HidP_Input, out, count, data);
        });
    layout = layoutFromCaps(caps, buttons, values);
  }
  HidD_FreePreparsedData(data);
  return ok;
}

}  // namespace

// HIDP_CAPS does not say whether reports are numbered, so that is inferred from the input
// controls: one nonzero report ID is enough. Buttons with ID 0 and a value with ID 2 give true;
// with no controls at all the answer is false. Output and feature controls are not looked at.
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
  // CreateFileA reports failure with this value, not with null.
  if (device == INVALID_HANDLE_VALUE) return false;
  const bool ok = readCaps(device, layout);
  CloseHandle(device);
  return ok;
}

}  // namespace gpsdo::platform
