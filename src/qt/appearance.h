// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The model's fonts and colours as Qt sees them.

#include <QColor>
#include <QFont>
#include <QPalette>

#include "ui/model/controls.h"

namespace gpsdo::qt {

// The family first, then close sans-serif faces of systems that lack it.
// Made once per font; the reference stays valid for the program's life.
const QFont& toQFont(const ui::Font& font);

// System roles come from the palette; Default gives fallback.
QColor resolveColour(const ui::Colour& colour, const QPalette& palette, const QColor& fallback);

// The contrast ratio of two colours, 1 to 21 (WCAG 2).
double contrastRatio(const QColor& a, const QColor& b);

// The system's text colour on a background, unless a dark desktop theme makes
// it unreadable on a fixed light one (or the other way round): then black or
// white, whichever reads better.
QColor readableText(const QColor& systemText, const QColor& background);

// A dark palette: its window colour is darker than its text.
bool isDark(const QPalette& palette);

}  // namespace gpsdo::qt
