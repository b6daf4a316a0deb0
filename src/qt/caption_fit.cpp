// SPDX-License-Identifier: BSD-3-Clause
#include "qt/caption_fit.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>

namespace gpsdo::qt {
namespace {

// Shrinks a widget's font until its caption fits. fitCaptionFont takes the space from captionRoom
// once, then compares it with captionExtent for each size, going down by this step. It starts from
// the design font, not the current one, so a shorter caption gets its larger size back.
constexpr double kStepPoints = 0.25;

QSize buttonRoom(const QAbstractButton& button, QStyle::SubElement element) {
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  return button.style()->subElementRect(element, &option, &button).size();
}

bool fits(const QFont& font, const QString& caption, const QSize& room) {
  const QSize extent = captionExtent(font, caption);
  return extent.width() <= room.width() && extent.height() <= room.height();
}

}  // namespace

QSize captionRoom(const QWidget& widget) {
  if (const auto* box = qobject_cast<const QCheckBox*>(&widget)) {
    return buttonRoom(*box, QStyle::SE_CheckBoxContents);
  }
  if (const auto* button = qobject_cast<const QPushButton*>(&widget)) {
    return buttonRoom(*button, QStyle::SE_PushButtonContents);
  }
  if (const auto* label = qobject_cast<const QLabel*>(&widget)) {
    const int margin = label->margin();
    // A label's own margin is not part of what contentsRect leaves out, so it is taken off here.
    return label->contentsRect().adjusted(margin, margin, -margin, -margin).size();
  }
  return widget.size();
}

QSize captionExtent(const QFont& font, const QString& caption) {
  const QFontMetrics metrics(font);
  return {metrics.horizontalAdvance(caption), metrics.height()};
}

void fitCaptionFont(QWidget& widget, const QFont& design, const QString& caption) {
  // The room does not depend on the font, so it is measured once.
  const QSize room = captionRoom(widget);
  QFont font = design;
  // From 8 points it tries 7.75, 7.5, 7.25 and 7, then stops even if the caption is still too
  // wide. A design font already under the floor is kept as it is.
  while (!fits(font, caption, room) && font.pointSizeF() - kStepPoints >= kSmallestCaptionPoints) {
    font.setPointSizeF(font.pointSizeF() - kStepPoints);
  }
  // Captions change while streaming; an unchanged font costs no relayout.
  if (font != widget.font()) widget.setFont(font);
}

}  // namespace gpsdo::qt
