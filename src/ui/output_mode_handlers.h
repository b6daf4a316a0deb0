// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The Click handlers of PPS, NMEA, FLL, Out1power and Out2power. Each reads
// its own box, so a direct call acts like a click that left the box as it is.

#include "ui/window_context.h"

namespace gpsdo::ui {

// What Out1Freq shows while OUT1 carries 1PPS or NMEA.
inline constexpr const char* kPpsModeText = "1PPS";
inline constexpr const char* kNmeaModeText = "NMEA";

void ppsClick(WindowContext& ctx);
void nmeaClick(WindowContext& ctx);
void fllClick(WindowContext& ctx);
void out1powerClick(WindowContext& ctx);
void out2powerClick(WindowContext& ctx);

}  // namespace gpsdo::ui
