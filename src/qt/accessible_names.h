// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What assistive technology says for each control: a name that tells
// controls with the same caption apart, and a description where the caption
// and tooltip do not say enough.

#include <string_view>

namespace gpsdo::qt {

struct AccessibleText {
  std::string_view control;
  std::string_view name;
  std::string_view description;  // empty: the tooltip, if any
  bool pressable = false;        // a label that acts on a click or a key
  bool tabStop = false;          // the keyboard's way to a pressable label
};

// nullptr for controls whose caption names them well enough.
const AccessibleText* accessibleTextOf(std::string_view control);

}  // namespace gpsdo::qt
