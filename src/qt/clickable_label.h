// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A label that reports left clicks; Qt gives a disabled label no mouse events.
// Given keyboard focus, Space and Enter click it too, and it shows the focus.

#include <QLabel>
#include <functional>

namespace gpsdo::qt {

class ClickableLabel : public QLabel {
 public:
  using QLabel::QLabel;

  std::function<void()> onClicked;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void paintFocus();
};

}  // namespace gpsdo::qt
