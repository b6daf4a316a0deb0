// SPDX-License-Identifier: BSD-3-Clause
// The window under a dark desktop theme, checked by the pixels of its picture.

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QPalette>

#include "qt/appearance.h"
#include "tests/qt/chart_fixture.h"
#include "ui/frequency_handlers.h"

namespace gpsdo::qt {
namespace {

// A typical dark theme: light text on dark grounds.
QPalette darkPalette() {
  QPalette palette;
  const QColor ground(53, 53, 53);
  const QColor field(35, 35, 35);
  const QColor text(230, 230, 230);
  palette.setColor(QPalette::Window, ground);
  palette.setColor(QPalette::WindowText, text);
  palette.setColor(QPalette::Base, field);
  palette.setColor(QPalette::AlternateBase, ground);
  palette.setColor(QPalette::Text, text);
  palette.setColor(QPalette::Button, ground);
  palette.setColor(QPalette::ButtonText, text);
  palette.setColor(QPalette::Light, QColor(80, 80, 80));
  palette.setColor(QPalette::Midlight, QColor(66, 66, 66));
  palette.setColor(QPalette::Mid, QColor(40, 40, 40));
  palette.setColor(QPalette::Dark, QColor(25, 25, 25));
  palette.setColor(QPalette::Shadow, Qt::black);
  return palette;
}

// The classic silver face, and how the grid lines read on it: the least
// they may anywhere.
const QColor kSilver(192, 192, 192);
const double kSilverGridContrast = contrastRatio(QColor(176, 176, 176), kSilver);

// The strongest contrast any pixel of the area has against the colour.
double strongestContrast(const QImage& image, const QRect& area, const QColor& against) {
  double strongest = 1;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      strongest = std::max(strongest, contrastRatio(image.pixelColor(x, y), against));
    }
  }
  return strongest;
}

class DarkPaletteTest : public ChartFixture {
 protected:
  void SetUp() override {
    QApplication::setPalette(darkPalette());
    ChartFixture::SetUp();
  }
  void TearDown() override {
    window.reset();
    QApplication::setPalette(saved);
  }
  QImage picture() { return window->grab().toImage(); }
  QRect placeOf(const char* name) { return window->widget(name)->geometry(); }

  const QPalette saved = QApplication::palette();
};

TEST_F(DarkPaletteTest, TheChartTakesTheSilverFaceWithReadableBarsNumbersAndQuietGrid) {
  receive({40});
  const QImage image = picture();
  const QPoint chartAt = placeOf("PicSat").topLeft() + QPoint(2, 2);  // inside the bevel
  const QColor face = image.pixelColor(chartAt + QPoint(200, 20));
  EXPECT_EQ(face, kSilver);
  // Bar 0 at pixel column 27, the grid line for 10 dBHz at row 78, label "10" at the left.
  EXPECT_GE(contrastRatio(image.pixelColor(chartAt + QPoint(27, 51)), face), 4.5);
  const double grid = contrastRatio(image.pixelColor(chartAt + QPoint(200, 78)), face);
  EXPECT_GE(grid, kSilverGridContrast);
  EXPECT_LT(grid, 2.5);
  EXPECT_GE(strongestContrast(image, QRect(chartAt + QPoint(0, 70), QSize(10, 12)), face), 4.5);
}

TEST_F(DarkPaletteTest, TheLogoSitsOnTheWindowColourWithReadableLettering) {
  const QImage image = picture();
  const QRect logo = placeOf("Image1");
  const QColor ground = window->palette().color(QPalette::Window);
  // Its right-hand corners, clear of the value label that runs under its left edge.
  EXPECT_EQ(image.pixelColor(logo.topRight()), ground);
  EXPECT_EQ(image.pixelColor(logo.bottomRight()), ground);
  // The wordmark, right of the badge.
  EXPECT_GE(strongestContrast(image, QRect(logo.left() + 50, logo.top(), 110, 50), ground), 4.5);
}

TEST_F(DarkPaletteTest, FixedLightFieldsShowDarkText) {
  model.Status.setCaption(" No GPS signal");
  model.Out1Freq.setBackColour(ui::acceptedFieldColour());
  model.Out2Freq.setBackColour(ui::rejectedFieldColour());
  const QImage image = picture();
  struct Field {
    const char* name;
    QColor ground;
  };
  for (const Field& field :
       {Field{"Status", QColor(255, 128, 128)}, Field{"Out1Freq", QColor(255, 255, 255)},
        Field{"Out2Freq", QColor(255, 0, 0)}}) {
    const QRect area = placeOf(field.name).adjusted(3, 3, -3, -3);
    EXPECT_EQ(image.pixelColor(area.topLeft()), field.ground) << field.name;
    EXPECT_GE(strongestContrast(image, area, field.ground), 4.5) << field.name;
  }
}

// A palette of one grey for every role but the text's, which reads on it.
QPalette palette(const QColor& grey) {
  QPalette p(grey);
  p.setColor(QPalette::WindowText, grey.lightness() > 128 ? Qt::black : Qt::white);
  return p;
}

class ChartFaceTest : public ChartFixture {
 protected:
  void TearDown() override {
    window.reset();
    QApplication::setPalette(saved);
  }
  const QPalette saved = QApplication::palette();
};

// The system's button face wherever the bars and the grid lines read on it
// as well as on the classic silver face; that silver face elsewhere.
TEST_F(ChartFaceTest, IsTheButtonFaceWhereTheChartReadsOnIt) {
  struct Case {
    QColor button;
    QColor face;
  };
  for (const Case& c : {Case{QColor(239, 239, 239), QColor(239, 239, 239)},
                        Case{QColor(246, 245, 244), QColor(246, 245, 244)},
                        Case{QColor(212, 208, 200), QColor(212, 208, 200)},
                        Case{QColor(255, 255, 255), QColor(255, 255, 255)}, Case{kSilver, kSilver},
                        Case{QColor(184, 184, 184), kSilver},  // the grid fades into it
                        Case{QColor(128, 128, 128), kSilver},  // the bars do
                        Case{QColor(53, 53, 53), kSilver}}) {
    SCOPED_TRACE(c.button.name().toStdString());
    QApplication::setPalette(palette(c.button));
    window.reset();
    window = std::make_unique<WindowWidget>(model);
    receive({40});
    const QImage image = window->widget("PicSat")->grab().toImage();
    const auto at = [&image](int x, int y) { return image.pixelColor(2 + x, 2 + y); };
    const QColor face = at(200, 20);  // clear of bars and lines
    EXPECT_EQ(face, c.face);
    // Bar 0, the grid line for 10 dBHz and its label.
    EXPECT_GE(contrastRatio(at(27, 51), face), 4.5);
    EXPECT_GE(contrastRatio(at(200, 78), face), kSilverGridContrast);
    EXPECT_GE(strongestContrast(image, QRect(2, 72, 10, 12), face), 4.5);
  }
}

}  // namespace
}  // namespace gpsdo::qt
