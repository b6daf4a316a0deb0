// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Loading the open device's identity and settings into the window, and the
// rule table that enables and disables the device controls.

#include <string>

#include "ui/window_context.h"

namespace gpsdo::ui {

// A caret position past the end of any text the frequency fields can hold.
inline constexpr int kCaretAfterEnd = 99;

// Clears and disables the device fields; with a device open, reads its
// identity and settings into them, subscribes the navigation messages and
// sets settingsLoaded (not for firmware of a major version above 1).
void readDeviceSettings(WindowContext& ctx);

// What disabling does to SerNo and lblSerialNumber. With no device they are
// cleared; a settings load keeps them as the last scan showed them, since no
// scan runs while a device is open to show them again.
enum class SerialNumberView { Clear, Keep };

// Applies the enabling rules for the given state; a repeated call with the
// state last applied does nothing.
void enableControls(WindowContext& ctx, bool enabled,
                    SerialNumberView serialNumber = SerialNumberView::Clear);

// "1.09": the major number in decimal, the minor as two upper-case hex digits.
std::string firmwareVersionText(int major, int minor);

}  // namespace gpsdo::ui
