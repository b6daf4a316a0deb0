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
  // Made before the window's load, so that a signal answers a message box the
  // load shows. Without a descriptor to watch, does nothing.
  explicit StopSignalClose(QWidget& window);

  // Called after the load, just before the event loop runs: the window is
  // closed from its first turn on (a close inside the load would leave the
  // loop with nothing to end it).
  void closeFromEventLoop();

 private:
  void onSignal();

  QWidget& window_;
  std::unique_ptr<QSocketNotifier> notifier_;
  bool loopRunning_ = false;
  bool closePending_ = false;
};

}  // namespace gpsdo::qt
