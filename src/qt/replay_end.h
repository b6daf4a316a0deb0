// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A replayed window closes itself where the traced one was closed, so that it
// ends as the traced run did rather than asking for more than the trace holds.

#include <QTimer>
#include <QWidget>

#include "platform/trace/hid_replay.h"

namespace gpsdo::qt {

class ReplayEnd {
 public:
  ReplayEnd(QWidget& window, const platform::HidReplay& replay);

 private:
  QTimer look_;
};

}  // namespace gpsdo::qt
