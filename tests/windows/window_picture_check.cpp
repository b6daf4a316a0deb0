// SPDX-License-Identifier: BSD-3-Clause
// Judges a screenshot of the window: window_picture_check [--device] FILE
// prints what it lacks and fails, or passes silently. --device asks only for
// a device in the serial number list (wine on a uhid device, where the rest
// is not shown; see README).
#include <QImage>
#include <QString>
#include <cstdio>
#include <cstring>

#include "tests/support/window_picture.h"

using namespace gpsdo::test;

namespace {

// The text of the serial number list, left of its arrow button.
const QRect kSerialNumberArea(124, 65, 150, 16);

}  // namespace

int main(int argc, char** argv) {
  const bool deviceOnly = argc == 3 && std::strcmp(argv[1], "--device") == 0;
  if (argc != 2 && !deviceOnly) {
    std::fprintf(stderr, "usage: window_picture_check [--device] FILE\n");
    return 2;
  }
  const char* const file = argv[argc - 1];
  const QImage image(QString::fromLocal8Bit(file));
  if (image.isNull()) {
    std::fprintf(stderr, "%s is no picture\n", file);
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
  if (deviceOnly) {
    expect(countInk(image, kSerialNumberArea) >= kMinimumInk, "serial number");
    return ok ? 0 : 1;
  }
  expect(countInk(image, kUtcArea) >= kMinimumInk, "time");
  expect(countInk(image, kPositionArea) >= kMinimumInk, "position");
  expect(countPixels(image, kChartArea, kBarColour) >= kMinimumBarPixels, "satellite bars");
  return ok ? 0 : 1;
}
