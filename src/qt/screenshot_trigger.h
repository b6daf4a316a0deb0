// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Saves a picture of the window once it shows what a user came to see (the
// caller's condition), or after a deadline, then closes the window.

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

class QWidget;

namespace gpsdo::qt {

class ScreenshotTrigger : public QObject {
 public:
  ScreenshotTrigger(QWidget& window, QString file, std::function<bool()> ready, int deadlineMs);

  // Whether the picture was written; valid once the window has closed.
  bool saved() const { return saved_; }

 private:
  void check();

  QWidget& window_;
  QString file_;
  std::function<bool()> ready_;
  int deadlineMs_;
  QElapsedTimer clock_;
  QTimer poll_;
  bool saved_ = false;
};

}  // namespace gpsdo::qt
