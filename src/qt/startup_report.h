// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Prints when the window was first painted, on the monotonic clock, so that a
// measuring script can subtract the moment it started the process.

class QWidget;

namespace gpsdo::qt {

void reportFirstPaint(QWidget& window);

}  // namespace gpsdo::qt
