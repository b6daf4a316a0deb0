// SPDX-License-Identifier: BSD-3-Clause
#include "qt/startup_report.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

namespace gpsdo::qt {
namespace {

long long monotonicNanoseconds() {
  const auto now = std::chrono::steady_clock::now().time_since_epoch();
  return static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
}

// Notes every paint of the window and its children; once the event loop runs
// again after the first one, the window has been painted whole.
class FirstPaintFilter : public QObject {
 public:
  FirstPaintFilter(QWidget& window) : QObject(&window), window_(window) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !reported_ && isPartOfWindow(watched)) {
      if (lastPaint_ == 0) QTimer::singleShot(0, this, [this] { report(); });
      lastPaint_ = monotonicNanoseconds();
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  bool isPartOfWindow(QObject* object) const {
    const auto* widget = qobject_cast<QWidget*>(object);
    return widget != nullptr && widget->window() == &window_;
  }
  void report() {
    reported_ = true;
    std::printf("first paint at monotonic %lld ns\n", lastPaint_);
    std::fflush(stdout);
    qApp->removeEventFilter(this);
  }

  QWidget& window_;
  long long lastPaint_ = 0;
  bool reported_ = false;
};

}  // namespace

void reportFirstPaint(QWidget& window) {
  qApp->installEventFilter(new FirstPaintFilter(window));
}

}  // namespace gpsdo::qt
