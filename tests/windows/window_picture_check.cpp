// SPDX-License-Identifier: BSD-3-Clause
// Judges a screenshot of the window: window_picture_check FILE prints what it
// lacks and fails, or passes silently.
#include <QImage>
#include <QString>
#include <cstdio>

#include "tests/support/window_picture.h"

using namespace gpsdo::test;

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_picture_check FILE\n");
    return 2;
  }
  const QImage image(QString::fromLocal8Bit(argv[1]));
  if (image.isNull()) {
    std::fprintf(stderr, "%s is no picture\n", argv[1]);
    return 1;
  }
  if (image.size() != kWindowSize) {
    std::fprintf(stderr, "the picture is %d x %d, not the window's size\n", image.width(),
                 image.height());
    return 1;
  }
  // A few glyphs' worth of ink, and several bars of a few pixels each.
  constexpr int kMinimumInk = 20;
  constexpr int kMinimumBarPixels = 300;
  bool ok = true;
  const auto expect = [&ok](bool condition, const char* lack) {
    if (!condition) std::fprintf(stderr, "the window shows no %s\n", lack);
    ok = ok && condition;
  };
  expect(countInk(image, kUtcArea) >= kMinimumInk, "time");
  expect(countInk(image, kPositionArea) >= kMinimumInk, "position");
  expect(countPixels(image, kChartArea, kBarColour) >= kMinimumBarPixels, "satellite bars");
  return ok ? 0 : 1;
}
