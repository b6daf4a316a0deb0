// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The satellite C/N0 bar chart: its geometry, the NAV-SAT update, the reset.
// The front end only draws what these controls hold.

#include <array>
#include <cstdint>

#include "platform/services.h"
#include "ui/model/controls.h"

namespace gpsdo::gnss {

inline constexpr int kSatelliteBars = 32;
inline constexpr int kGridLines = 5;
// The grid lines and the satellite bars; a front end keeps them readable.
inline const ui::Colour kGridColour = ui::Colour::fixed(176, 176, 176);
inline const ui::Colour kBarColour = ui::Colour::fixed(64, 64, 64);

// The chart's controls inside PicSat; member 0 of each array comes from the
// window design, the others are made copies of it by build().
struct ChartControls {
  ui::PictureBox& picSat;
  std::array<ui::Shape, kSatelliteBars>& sat;
  ui::Shape& satAverage;
  std::array<ui::Line, kGridLines>& cnoLine;
  std::array<ui::Label, kGridLines>& cnoLbl;
};

class SatelliteChart {
 public:
  // twipsPerPixel: the screen's horizontal twips per pixel (15 at 96 dpi).
  SatelliteChart(ChartControls controls, platform::EventPump& pump, double twipsPerPixel);

  void build();
  void updateNavSat(const std::uint8_t* payload);
  void resetBars();

  std::int16_t satelliteCount() const { return satelliteCount_; }
  // The last NAV-SAT's values; an update in progress leaves them as they were
  // until its end, so a handler run from inside it reads consistent figures.
  std::int16_t averageCno() const { return averageCno_; }
  // Whether a NAV-SAT has come since the bars were last reset.
  bool navSatReceived() const { return navSatReceived_; }

 private:
  void createMembers();
  void placeGrid();
  double emptyBarTop() const;
  void emptyBarsFrom(int first);
  void showAverage(int count, int sum);

  ChartControls c_;
  platform::EventPump& pump_;
  double twipsPerPixel_;
  std::int16_t satelliteCount_ = 0;
  std::int16_t averageCno_ = 0;
  bool navSatReceived_ = false;
};

}  // namespace gpsdo::gnss
