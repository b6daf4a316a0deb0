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

}  // namespace gpsdo::qt
