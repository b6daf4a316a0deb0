// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Captions that do not fit their control in the resolved font are drawn in a
// smaller size of it, down to a floor, rather than cut off.

#include <QFont>
#include <QSize>
#include <QString>
#include <QWidget>

namespace gpsdo::qt {

// Below this a caption is cut rather than made unreadable.
constexpr double kSmallestCaptionPoints = 7.0;

// The room the widget gives its caption: the text area of a label, or the
// part of a check box or button beside its box or inside its bevel.
QSize captionRoom(const QWidget& widget);

// The space the caption takes in the font: its advance and its line height.
QSize captionExtent(const QFont& font, const QString& caption);

// Sets the widget's font to the design font, or the largest smaller size of
// it (in quarter points, not under the floor) in which the caption fits.
void fitCaptionFont(QWidget& widget, const QFont& design, const QString& caption);

}  // namespace gpsdo::qt
