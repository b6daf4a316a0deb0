#include "qt/clickable_label.h"

#include <QMouseEvent>

namespace gpsdo::qt {

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onClicked) {
    onClicked();
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

}  // namespace gpsdo::qt
