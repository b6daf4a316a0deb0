// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The report layout from what Windows' HID parser says of an interface.

// windows.h first: hidsdi.h needs its types (and brings hidpi.h).
// clang-format off
#include <windows.h>
// mingw-w64 declares the HID functions without C linkage.
extern "C" {
#include <hidsdi.h>
}
// clang-format on

#include <span>

#include "platform/hid/report_lengths.h"

namespace gpsdo::platform {

// Numbered reports show in the report IDs of the input controls.
ReportLayout layoutFromCaps(const HIDP_CAPS& caps, std::span<const HIDP_BUTTON_CAPS> buttons,
                            std::span<const HIDP_VALUE_CAPS> values);

}  // namespace gpsdo::platform
