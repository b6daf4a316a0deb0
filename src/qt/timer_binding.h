// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The model's periodic timer on a QTimer. Ticks never nest: a tick that comes
// due while the previous one is still running (it lets the window process
// pending events) is dropped.

#include <QObject>
#include <QTimer>

#include "ui/model/controls.h"

namespace gpsdo::qt {

class TimerBinding : public QObject {
 public:
  TimerBinding(ui::PeriodicTimer& timer, QObject* parent);

 private:
  void show(ui::Property property);
  void tick();

  ui::PeriodicTimer& timer_;
  QTimer qtTimer_;
  bool ticking_ = false;
};

}  // namespace gpsdo::qt
