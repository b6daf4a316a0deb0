// SPDX-License-Identifier: BSD-3-Clause
#include "qt/stop_signal_close.h"

#include <QApplication>
#include <QTimer>

#include "platform/os/stop_signals.h"

namespace gpsdo::qt {

StopSignalClose::StopSignalClose(QWidget& window) : window_(window) {
  const int descriptor = platform::stopSignalDescriptor();
  if (descriptor < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { onSignal(); });
}

void StopSignalClose::closeFromEventLoop() {
  QTimer::singleShot(0, &window_, [this] {
    loopRunning_ = true;
    if (closePending_) window_.close();
  });
}

// A message box waiting for its OK is answered first, as the user would have
// to before the close box could be clicked.
void StopSignalClose::onSignal() {
  platform::takeStopSignalWakeups();
  QWidget* const modal = QApplication::activeModalWidget();
  if (modal != nullptr) modal->close();
  if (!loopRunning_) {
    closePending_ = true;
  } else if (modal != nullptr) {
    QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
  } else {
    window_.close();
  }
}

}  // namespace gpsdo::qt
