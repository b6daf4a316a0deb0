// SPDX-License-Identifier: BSD-3-Clause
#include "qt/screenshot_trigger.h"

#include <QPixmap>
#include <QWidget>
#include <utility>

namespace gpsdo::qt {
namespace {

constexpr int kPollMs = 100;

}  // namespace

ScreenshotTrigger::ScreenshotTrigger(QWidget& window, QString file, std::function<bool()> ready,
                                     int deadlineMs)
    : window_(window), file_(std::move(file)), ready_(std::move(ready)), deadlineMs_(deadlineMs) {
  clock_.start();
  connect(&poll_, &QTimer::timeout, this, [this] { check(); });
  poll_.start(kPollMs);
}

void ScreenshotTrigger::check() {
  if (!window_.isVisible() || (!ready_() && clock_.elapsed() < deadlineMs_)) return;
  poll_.stop();
  saved_ = window_.grab().save(file_);
  window_.close();
}

}  // namespace gpsdo::qt
