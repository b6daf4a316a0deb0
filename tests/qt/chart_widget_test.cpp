// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <QImage>
#include <QPaintEvent>
#include <QRegion>
#include <QScreen>
#include <QTest>

#include "tests/qt/chart_fixture.h"

namespace gpsdo::qt {
namespace {

// Pixel coordinates inside the chart widget: the 2-pixel border comes first.
constexpr int kBorder = 2;
const QColor kBarColour(64, 64, 64);
const QColor kGridColour(176, 176, 176);

class ChartWidgetTest : public ChartFixture {
 protected:
  QColor pixel(int x, int y) {
    return window->widget("PicSat")->grab().toImage().pixelColor(kBorder + x, kBorder + y);
  }
};

TEST_F(ChartWidgetTest, BarsStandAtTheirModelPlaceAndAreClippedToTheInnerArea) {
  const QColor background = pixel(200, 20);
  receive({40, 60});
  // Bar 0: left 330, top 389 twips -> x 22..31, from y 26 down to the inner bottom (95).
  EXPECT_EQ(pixel(27, 51), kBarColour);
  EXPECT_EQ(pixel(27, 95), kBarColour);
  EXPECT_EQ(pixel(27, 20), background);
  EXPECT_EQ(pixel(21, 51), background);
  EXPECT_EQ(pixel(32, 51), background);
  // Bar 1 is taller than the picture: it fills up to the inner top and not into the border.
  EXPECT_EQ(pixel(38, 0), kBarColour);
  EXPECT_NE(pixel(38, -1), kBarColour);
  EXPECT_NE(pixel(38, 96), kBarColour);
  // The average bar in its colour: average 50 dBHz is full green.
  EXPECT_EQ(pixel(8, 51), QColor(0, 255, 0));
  // Grid line 10 dBHz at y 1173.3 twips.
  EXPECT_EQ(pixel(200, 78), kGridColour);

  receive({});
  EXPECT_EQ(pixel(27, 51), background);
}

TEST_F(ChartWidgetTest, PaintsInTheModelsZOrder) {
  receive({40});
  EXPECT_EQ(pixel(27, 78), kBarColour);  // bars were brought in front of the grid
  model.CNoLine[0].bringToFront();
  EXPECT_EQ(pixel(27, 78), kGridColour);
}

TEST_F(ChartWidgetTest, HiddenElementsAreNotPainted) {
  receive({40});
  model.Sat[0].setVisible(false);
  EXPECT_NE(pixel(27, 51), kBarColour);
}

// Records the regions the chart repaints.
class PaintRecorder : public QObject {
 public:
  QRegion painted;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) painted += static_cast<QPaintEvent*>(event)->region();
    return false;
  }
};

TEST_F(ChartWidgetTest, AChangeRepaintsOnlyAroundWhatChangedAndTheScreenMatchesAFullPaint) {
  QWidget* picture = window->widget("PicSat");
  window->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  receive({40, 41, 42, 43});
  PaintRecorder recorder;
  picture->installEventFilter(&recorder);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }));
  recorder.painted = {};

  receive({40, 41, 30, 43});  // bar 2 and the average change
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }));
  // The average bar stands in pixel columns 1..15 inside the border, bar 2 in 44..53.
  const QRect span(QPoint(kBorder + 1, 0), QPoint(kBorder + 53, picture->height() - 1));
  EXPECT_TRUE((recorder.painted - span).isEmpty());
  // Bar 2 falls: its old top is repainted, and so is the average's.
  EXPECT_TRUE(recorder.painted.contains(QPoint(kBorder + 48, kBorder + 40)));

  recorder.painted = {};
  receive({20});
  ASSERT_TRUE(QTest::qWaitFor([&] { return !recorder.painted.isEmpty(); }));
  // What the partial paints left on the screen is what a full paint draws.
  const QImage onScreen = window->screen()
                              ->grabWindow(window->winId(), picture->x(), picture->y(),
                                           picture->width(), picture->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB32);
  EXPECT_EQ(onScreen, picture->grab().toImage().convertToFormat(QImage::Format_RGB32));
}

}  // namespace
}  // namespace gpsdo::qt
