// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Binds the configuration handlers to their controls' events.

#include "ui/window_context.h"

namespace gpsdo::ui {

// ctx must outlive the window's controls' use of it.
void wireConfigurationHandlers(WindowContext& ctx);

}  // namespace gpsdo::ui
