// SPDX-License-Identifier: BSD-3-Clause
#include "qt/clickable_label.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionFocusRect>

namespace gpsdo::qt {

void ClickableLabel::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && onClicked) {
    onClicked();
    event->accept();
    return;
  }
  QLabel::mousePressEvent(event);
}

void ClickableLabel::keyPressEvent(QKeyEvent* event) {
  const int key = event->key();
  if (onClicked && event->modifiers() == Qt::NoModifier &&
      (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
    onClicked();
    event->accept();
    return;
  }
  QLabel::keyPressEvent(event);
}

// Text is painted here rather than by QLabel, which lays out a rich-text
// document for every label that can take focus, on every new caption.
void ClickableLabel::paintEvent(QPaintEvent* event) {
  if (pixmap().isNull()) {
    QPainter painter(this);
    drawFrame(&painter);
    const int m = margin();
    style()->drawItemText(&painter, contentsRect().adjusted(m, m, -m, -m),
                          static_cast<int>(QStyle::visualAlignment(layoutDirection(), alignment())),
                          palette(), isEnabled(), text(), foregroundRole());
  } else {
    QLabel::paintEvent(event);
  }
  if (hasFocus()) paintFocus();
}

void ClickableLabel::paintFocus() {
  QPainter painter(this);
  QStyleOptionFocusRect option;
  option.initFrom(this);
  option.backgroundColor = palette().color(backgroundRole());
  style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace gpsdo::qt
