#pragma once
// A label that reports left clicks; Qt gives a disabled label no mouse events.

#include <QLabel>
#include <functional>

namespace gpsdo::qt {

class ClickableLabel : public QLabel {
 public:
  using QLabel::QLabel;

  std::function<void()> onClicked;

 protected:
  void mousePressEvent(QMouseEvent* event) override;
};

}  // namespace gpsdo::qt
