// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The Click handler of Factory: every user setting back to its factory value,
// sent to the device in one paced sequence.

#include "ui/window_context.h"

namespace gpsdo::ui {

inline constexpr int kFactoryResetPauseMs = 10;
inline constexpr const char* kFactoryFrequencyText = "10000000";

void factoryClick(WindowContext& ctx);

}  // namespace gpsdo::ui
