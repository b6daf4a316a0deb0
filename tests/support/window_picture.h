// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What a picture of the window on the simulated device must show: time and
// position written, satellite bars drawn. Judged by pixels, not by fonts.

#include <QColor>
#include <QImage>
#include <QRect>
#include <algorithm>
#include <map>

namespace gpsdo::test {

inline const QSize kWindowSize(500, 600);
inline const QRect kChartArea(13, 385, 372, 100);
inline const QColor kBarColour(64, 64, 64);
// The UTC and GPSposition value labels (their twips divided by 15).
inline const QRect kUtcArea(121, 120, 229, 18);
inline const QRect kPositionArea(121, 147, 229, 18);

inline int countPixels(const QImage& image, const QRect& area, const QColor& colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) count += image.pixelColor(x, y) == colour;
  }
  return count;
}

// Pixels that are not the area's background (its commonest colour): text.
inline int countInk(const QImage& image, const QRect& area) {
  std::map<QRgb, int> counts;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) ++counts[image.pixel(x, y)];
  }
  int background = 0;
  for (const auto& [colour, count] : counts) background = std::max(background, count);
  return area.width() * area.height() - background;
}

}  // namespace gpsdo::test
