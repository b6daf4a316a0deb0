// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The frequency fields' Set buttons, Enter in Out1Freq, and OUT1EN.

#include "ui/model/controls.h"
#include "ui/window_context.h"

namespace gpsdo::ui {

inline constexpr int kEnterKey = 13;

// Field backgrounds after the range check.
inline Colour rejectedFieldColour() {
  return Colour::fixed(255, 0, 0);
}
inline Colour acceptedFieldColour() {
  return Colour::fixed(255, 255, 255);
}

void findFreqClick(WindowContext& ctx);
void findFreq2Click(WindowContext& ctx);
void out1FreqKeyPress(WindowContext& ctx, int characterCode);
void out1enClick(WindowContext& ctx);

}  // namespace gpsdo::ui
