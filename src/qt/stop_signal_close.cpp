// SPDX-License-Identifier: BSD-3-Clause
#include "qt/stop_signal_close.h"

#include <QApplication>

#include "platform/stop_signals.h"

namespace gpsdo::qt {

StopSignalClose::StopSignalClose(QWidget& window) : window_(window) {
  const int descriptor = platform::stopSignalDescriptor();
  if (descriptor < 0) return;
  notifier_ = std::make_unique<QSocketNotifier>(descriptor, QSocketNotifier::Read);
  QObject::connect(notifier_.get(), &QSocketNotifier::activated, [this] { close(); });
}

// A message box waiting for its OK is answered first, as the user would have
// to before the close box could be clicked.
void StopSignalClose::close() {
  platform::takeStopSignalWakeups();
  if (QWidget* const modal = QApplication::activeModalWidget(); modal != nullptr) {
    modal->close();
    QMetaObject::invokeMethod(&window_, &QWidget::close, Qt::QueuedConnection);
    return;
  }
  window_.close();
}

}  // namespace gpsdo::qt
