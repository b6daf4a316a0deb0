// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// SIGTERM, SIGINT and SIGHUP close the window as its close box does, from the
// event loop; the program's own closing then runs as usual.

#include <QSocketNotifier>
#include <QWidget>
#include <memory>

namespace gpsdo::qt {

class StopSignalClose {
 public:
  // Made once the event loop is about to run: a signal that came before is
  // taken at its first turn. Without a descriptor to watch, does nothing.
  explicit StopSignalClose(QWidget& window);

 private:
  void close();

  QWidget& window_;
  std::unique_ptr<QSocketNotifier> notifier_;
};

}  // namespace gpsdo::qt
