// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window model's state as text, one line per control, for comparing a
// replay's outcome with the state kept beside its trace.

#include <string>

#include "ui/model/main_window.h"

namespace gpsdo::golden {

std::string describeWindow(const ui::MainWindow& window);

}  // namespace gpsdo::golden
