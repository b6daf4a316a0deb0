// SPDX-License-Identifier: BSD-3-Clause
#include "qt/replay_end.h"

namespace gpsdo::qt {
namespace {

// Far shorter than any of the window's own timers, so that it closes before
// its next request.
constexpr int kLookMs = 5;

}  // namespace

ReplayEnd::ReplayEnd(QWidget& window, const platform::HidReplay& replay) {
  QObject::connect(&look_, &QTimer::timeout, [&window, &replay, this] {
    if (!replay.stopAsked()) return;
    look_.stop();
    window.close();
  });
  look_.start(kLookMs);
}

}  // namespace gpsdo::qt
