// SPDX-License-Identifier: BSD-3-Clause
#include "qt/timer_binding.h"

namespace gpsdo::qt {

TimerBinding::TimerBinding(ui::PeriodicTimer& timer, QObject* parent)
    : QObject(parent), timer_(timer) {
  // The 10 ms reads want their interval, not a coarse approximation.
  qtTimer_.setTimerType(Qt::PreciseTimer);
  qtTimer_.setInterval(timer_.interval());
  connect(&qtTimer_, &QTimer::timeout, this, [this] { tick(); });
  show(ui::Property::Enabled);
  timer_.setObserver([this](ui::Control&, ui::Property p) { show(p); });
}

void TimerBinding::show(ui::Property property) {
  if (property == ui::Property::Interval) {
    qtTimer_.setInterval(timer_.interval());
  } else if (property == ui::Property::Enabled) {
    if (timer_.enabled()) {
      qtTimer_.start();
    } else {
      qtTimer_.stop();
    }
  }
}

void TimerBinding::tick() {
  if (ticking_) return;
  ticking_ = true;
  timer_.fire();
  ticking_ = false;
}

}  // namespace gpsdo::qt
