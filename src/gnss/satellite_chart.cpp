// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/satellite_chart.h"

#include <algorithm>
#include <string>

#include "gnss/ubx_fields.h"
#include "ui/model/display_format.h"

namespace gpsdo::gnss {
namespace {

// NAV-SAT payload layout.
constexpr std::size_t kNumSvs = 5;
constexpr std::size_t kFirstBlock = 8;
constexpr std::size_t kBlockSize = 12;
constexpr std::size_t kBlockCno = 2;
constexpr std::size_t kBlockElev = 3;
constexpr std::size_t kBlockFlags = 8;
constexpr std::uint8_t kSvUsed = 0x08;

// The scale: 54 dBHz fill the picture's outer height.
constexpr float kFullScaleCnoF = 54.0f;
constexpr double kFullScaleCno = 54.0;
// Grid line i marks 10 × (i + 1) dBHz over the inner height: S × (i + 1) / 5.4.
constexpr double kGridDivisor = 5.4;
constexpr int kGridStepCno = 10;
constexpr double kGridLineStartPerLabelWidth = 1.4;
// 34 slots of whole pixels: two for the labels and the average, 32 for the bars.
constexpr double kSlots = 34;
constexpr int kFirstBarSlot = 2;
constexpr double kEmptyBarTopPerHeight = 0.95;
constexpr double kAverageWidthPerBar = 1.5;

// Average colour: red to green over 10 to 45 dBHz, green + red = 500.
constexpr int kColourStartCno = 10;
constexpr double kColourSpanCno = 35;
constexpr int kColourSum = 500;
constexpr int kColourMax = 255;

void copyCommon(ui::Control& to, const ui::Control& from) {
  to.setGeometry(from.geometry());
  to.setEnabled(from.enabled());
  to.setToolTip(from.toolTip());
}

void copyShape(ui::Shape& to, const ui::Shape& from) {
  copyCommon(to, from);
  to.setFillColour(from.fillColour());
  to.setBorderColour(from.borderColour());
}

void copyLine(ui::Line& to, const ui::Line& from) {
  copyCommon(to, from);
  to.setPoints(from.x1(), from.y1(), from.x2(), from.y2());
  to.setColour(from.colour());
}

void copyLabel(ui::Label& to, const ui::Label& from) {
  copyCommon(to, from);
  to.setCaption(from.caption());
  to.setBorder(from.border());
  to.setOpaque(from.opaque());
  to.setBackColour(from.backColour());
  to.setForeColour(from.foreColour());
  to.setFont(from.font());
  to.setAlignment(from.alignment());
}

std::uint8_t colourComponent(int value) {
  return static_cast<std::uint8_t>(std::clamp(value, 0, kColourMax));
}

}  // namespace

SatelliteChart::SatelliteChart(ChartControls controls, platform::EventPump& pump,
                               double twipsPerPixel)
    : c_(controls), pump_(pump), twipsPerPixel_(twipsPerPixel) {}

void SatelliteChart::build() {
  createMembers();
  const double t = twipsPerPixel_;
  const double pitch = ui::roundHalfEven(ui::roundHalfEven(c_.picSat.width() / t / kSlots) * t);
  const double barWidth = pitch - t;
  placeGrid();
  for (int i = 0; i < kSatelliteBars; ++i) {
    ui::Shape& bar = c_.sat[static_cast<std::size_t>(i)];
    bar.setLeft((i + kFirstBarSlot) * pitch);
    bar.setWidth(barWidth);
    bar.setVisible(true);
    bar.setHeight(0);
    bar.setTop(emptyBarTop());
    bar.bringToFront();
    bar.setFillColour(kBarColour);
    bar.setBorderColour(kBarColour);
  }
  c_.satAverage.setLeft(t);
  c_.satAverage.setWidth(kAverageWidthPerBar * barWidth);
  c_.satAverage.setHeight(0);
  satelliteCount_ = 0;
  averageCno_ = 0;
}

void SatelliteChart::createMembers() {
  for (std::size_t i = 1; i < c_.sat.size(); ++i) copyShape(c_.sat[i], c_.sat[0]);
  for (std::size_t i = 1; i < c_.cnoLine.size(); ++i) {
    copyLine(c_.cnoLine[i], c_.cnoLine[0]);
    copyLabel(c_.cnoLbl[i], c_.cnoLbl[0]);
  }
}

void SatelliteChart::placeGrid() {
  const double s = c_.picSat.scaleHeight();
  const double x1 = kGridLineStartPerLabelWidth * c_.cnoLbl[0].width();
  const double x2 = c_.picSat.width();
  for (int i = 0; i < kGridLines; ++i) {
    ui::Line& line = c_.cnoLine[static_cast<std::size_t>(i)];
    ui::Label& label = c_.cnoLbl[static_cast<std::size_t>(i)];
    const double y = s - s * (i + 1) / kGridDivisor;
    line.setColour(kGridColour);
    line.setPoints(x1, y, x2, y);
    line.setVisible(true);
    label.setTop(y - label.height() / 2);
    label.setLeft(twipsPerPixel_);
    label.setCaption(std::to_string(kGridStepCno * (i + 1)));
    label.setVisible(true);
    label.bringToFront();
  }
  c_.cnoLbl[0].setLeft(0);
}

double SatelliteChart::emptyBarTop() const {
  return kEmptyBarTopPerHeight * c_.picSat.height();
}

void SatelliteChart::updateNavSat(const std::uint8_t* payload) {
  const auto h = static_cast<float>(c_.picSat.height());
  const int blocks = readU8(payload, kNumSvs);
  int count = 0;
  int sum = 0;
  for (int k = 0; k < blocks; ++k) {
    const std::size_t block = kFirstBlock + kBlockSize * static_cast<std::size_t>(k);
    const std::uint8_t cno = readU8(payload, block + kBlockCno);
    const std::int8_t elev = readI8(payload, block + kBlockElev);
    const bool used = (readU8(payload, block + kBlockFlags) & kSvUsed) != 0;
    if (cno > 0 && elev > 0 && used && count < kSatelliteBars) {
      ui::Shape& bar = c_.sat[static_cast<std::size_t>(count)];
      const float height = static_cast<float>(cno) * h / kFullScaleCnoF;
      bar.setHeight(height);
      bar.setTop(ui::roundHalfEven(h - height));
      ++count;
      sum += cno;
    }
    pump_.processPendingEvents();
  }
  emptyBarsFrom(count);
  pump_.processPendingEvents();
  satelliteCount_ = static_cast<std::int16_t>(count);
  showAverage(count, sum);
  navSatReceived_ = true;
}

void SatelliteChart::emptyBarsFrom(int first) {
  for (int i = first; i < kSatelliteBars; ++i) {
    ui::Shape& bar = c_.sat[static_cast<std::size_t>(i)];
    bar.setHeight(0);
    bar.setTop(emptyBarTop());
  }
}

void SatelliteChart::showAverage(int count, int sum) {
  const double h = c_.picSat.height();
  ui::Shape& average = c_.satAverage;
  if (count >= 1) {
    average.setHeight(ui::roundHalfEven(sum * h / (count * kFullScaleCno)));
    averageCno_ = static_cast<std::int16_t>(ui::roundHalfEven(static_cast<double>(sum) / count));
    const int green = static_cast<int>(
        ui::roundHalfEven((averageCno_ - kColourStartCno) / kColourSpanCno * kColourSum));
    const int red = kColourSum - green;
    const ui::Colour colour = ui::Colour::fixed(colourComponent(red), colourComponent(green), 0);
    average.setFillColour(colour);
    average.setBorderColour(colour);
  } else {
    average.setHeight(0);
    averageCno_ = 0;
  }
  average.setTop(h - average.height());
}

void SatelliteChart::resetBars() {
  navSatReceived_ = false;
  for (ui::Shape& bar : c_.sat) {
    bar.setVisible(true);
    bar.setHeight(0);
    bar.setTop(emptyBarTop());
  }
}

}  // namespace gpsdo::gnss
