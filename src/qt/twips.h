// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Twips to Qt's device-independent pixels. Qt scales those to the screen, so
// the fixed 96-dpi ratio of the layout stays right on high-DPI screens too.

#include <QRect>
#include <cmath>

#include "ui/model/controls.h"
#include "ui/model/layout.h"

namespace gpsdo::qt {

inline int twipsToPixels(double twips) {
  return static_cast<int>(std::lround(twips / ui::windowSpec().twipsPerPixel));
}

// Both edges are rounded, so neighbours that share an edge in twips share it in pixels.
inline QRect twipsToRect(double left, double top, double width, double height) {
  const int x = twipsToPixels(left);
  const int y = twipsToPixels(top);
  return {x, y, twipsToPixels(left + width) - x, twipsToPixels(top + height) - y};
}

inline QRect twipsToRect(const ui::Geometry& g) {
  return twipsToRect(g.left, g.top, g.width, g.height);
}

}  // namespace gpsdo::qt
