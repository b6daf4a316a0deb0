// SPDX-License-Identifier: BSD-3-Clause
#include "qt/caption_fit.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionButton>
#include <string>

#include "qt/window_widget.h"
#include "ui/model/layout.h"

namespace gpsdo::qt {
namespace {

// The caption's bounding box against the room the style gives it, measured
// apart from the fitting code; empty when it fits.
std::string overflow(QWidget& widget) {
  QRect room;
  QString text;
  QStyleOptionButton option;
  // Copies the widget's rectangle, font and state into the option, so the style answers for this
  // widget as it now is.
  option.initFrom(&widget);
  if (auto* box = qobject_cast<QCheckBox*>(&widget)) {
    text = box->text();
    room = box->style()->subElementRect(QStyle::SE_CheckBoxContents, &option, box);
  } else if (auto* button = qobject_cast<QPushButton*>(&widget)) {
    text = button->text();
    room = button->style()->subElementRect(QStyle::SE_PushButtonContents, &option, button);
  } else if (auto* label = qobject_cast<QLabel*>(&widget)) {
    text = label->text();
    room = label->contentsRect();
  } else {
    // Other kinds of widget have no caption to measure and count as fitting.
    return {};
  }
  // The result may reach beyond the room when the text is too wide or too high, and that is what
  // the next test detects.
  const QRect needed =
      QFontMetrics(widget.font()).boundingRect(room, Qt::AlignLeft | Qt::AlignTop, text);
  if (room.contains(needed)) return {};
  return QStringLiteral("\"%1\" needs %2x%3 in %4x%5")
      .arg(text)
      .arg(needed.width())
      .arg(needed.height())
      .arg(room.width())
      .arg(room.height())
      .toStdString();
}

TEST(CaptionFitTest, EveryCaptionFitsItsControlInTheResolvedFont) {
  ui::MainWindow model;
  WindowWidget window(model);
  for (const ui::ControlSpec& design : ui::controlSpecs()) {
    QWidget* widget = window.widget(design.name);
    if (widget == nullptr) continue;
    // Comparing with an empty string makes a failure print the measured sizes.
    EXPECT_EQ(overflow(*widget), "")
        << design.name << " in " << QFontInfo(widget->font()).family().toStdString() << " "
        << widget->font().pointSizeF() << " pt";
  }
}

TEST(CaptionFitTest, ATooLongCaptionShrinksItsFontDownToTheFloor) {
  QLabel label;
  label.setGeometry(0, 0, 100, 18);
  QFont design = label.font();
  design.setPointSizeF(9.75);
  const QString caption = QStringLiteral("Dynamic model");
  // The widths below derive from this one, so the test holds for whatever font the system
  // supplies.
  const double natural = QFontMetrics(design).horizontalAdvance(caption);

  // The 4 extra pixels more than make up for the fraction lost in the cast.
  label.resize(static_cast<int>(natural) + 4, 40);
  fitCaptionFont(label, design, caption);
  EXPECT_DOUBLE_EQ(label.font().pointSizeF(), 9.75);  // fits as designed

  // At 85 % of the width the font has to drop to about 9.75 * 0.85 = 8.3 points.
  label.resize(static_cast<int>(natural * 0.85), 40);
  fitCaptionFont(label, design, caption);
  EXPECT_LT(label.font().pointSizeF(), 9.75);
  EXPECT_GE(label.font().pointSizeF(), kSmallestCaptionPoints);
  // Measured again in the chosen font, since glyph widths need not scale evenly with the point
  // size.
  EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(caption), label.width());

  // Five pixels cannot hold the caption, so the font stops at the floor and the text stays too
  // wide.
  label.resize(5, 40);
  fitCaptionFont(label, design, caption);
  EXPECT_DOUBLE_EQ(label.font().pointSizeF(), kSmallestCaptionPoints);
}

}  // namespace
}  // namespace gpsdo::qt
