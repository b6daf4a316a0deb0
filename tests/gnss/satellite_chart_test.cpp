// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/satellite_chart.h"

#include <gtest/gtest.h>

#include <vector>

#include "gnss_test_support.h"
#include "ui/model/main_window.h"

namespace gpsdo::gnss {
namespace {

using testing::SatBlock;

constexpr double kTenth = 0.05;  // examples are given to one decimal
const ui::Colour kBarGrey = ui::Colour::fixed(64, 64, 64);

class ChartTest : public ::testing::Test {
 protected:
  explicit ChartTest(double twipsPerPixel = 15)
      : chart({window.PicSat, window.Sat, window.Sat_average, window.CNoLine, window.CNoLbl}, pump,
              twipsPerPixel) {}

  void update(const std::vector<SatBlock>& blocks) {
    chart.updateNavSat(testing::navSatPayload(blocks).data());
  }
  static std::vector<SatBlock> withCnos(const std::vector<int>& cnos) {
    std::vector<SatBlock> blocks;
    for (int c : cnos) blocks.push_back({.cno = static_cast<std::uint8_t>(c)});
    return blocks;
  }
  void expectEmpty(int bar) {
    EXPECT_EQ(window.Sat[bar].height(), 0) << "bar " << bar;
    EXPECT_EQ(window.Sat[bar].top(), 1425) << "bar " << bar;
  }

  ui::MainWindow window;
  testing::ScriptedPump pump;
  SatelliteChart chart;
};

TEST_F(ChartTest, BuildPlacesBarsGridAndAverageAt96Dpi) {
  chart.build();
  for (int i = 0; i < kSatelliteBars; ++i) {
    const ui::Shape& bar = window.Sat[i];
    EXPECT_EQ(bar.left(), (i + 2) * 165);
    EXPECT_EQ(bar.width(), 150);
    EXPECT_TRUE(bar.visible());
    EXPECT_EQ(bar.fillColour(), kBarGrey);
    EXPECT_EQ(bar.borderColour(), kBarGrey);
    expectEmpty(i);
  }
  EXPECT_EQ(window.Sat[31].left(), 5445);
  EXPECT_EQ(window.Sat_average.left(), 15);
  EXPECT_EQ(window.Sat_average.width(), 225);
  EXPECT_EQ(window.Sat_average.height(), 0);
  EXPECT_EQ(window.Sat_average.top(), 210);  // the design's until the first update

  const double ys[] = {1173.3, 906.7, 640, 373.3, 106.7};
  const char* captions[] = {"10", "20", "30", "40", "50"};
  for (int i = 0; i < kGridLines; ++i) {
    const ui::Line& line = window.CNoLine[i];
    const ui::Label& label = window.CNoLbl[i];
    EXPECT_EQ(line.x1(), 210);
    EXPECT_EQ(line.x2(), 5580);
    EXPECT_NEAR(line.y1(), ys[i], kTenth);
    EXPECT_EQ(line.y2(), line.y1());
    EXPECT_EQ(line.colour(), ui::Colour::fixed(176, 176, 176));
    EXPECT_TRUE(line.visible());
    EXPECT_EQ(label.caption(), captions[i]);
    EXPECT_EQ(label.left(), i == 0 ? 0 : 15);
    EXPECT_DOUBLE_EQ(label.top(), line.y1() - 75);
    EXPECT_TRUE(label.visible());
    // Copies of member 0 of the design.
    EXPECT_EQ(label.font(), window.CNoLbl[0].font());
    EXPECT_EQ(label.foreColour(), ui::Colour::fixed(64, 64, 64));
    EXPECT_FALSE(label.opaque());
    EXPECT_EQ(label.height(), 150);
  }
  EXPECT_EQ(chart.satelliteCount(), 0);
  EXPECT_EQ(chart.averageCno(), 0);
}

class ChartAt120Dpi : public ChartTest {
 protected:
  ChartAt120Dpi() : ChartTest(12) {}
};

TEST_F(ChartAt120Dpi, PitchIsAWholeNumberOfPixels) {
  chart.build();
  EXPECT_EQ(window.Sat[0].left(), 2 * 168);
  EXPECT_EQ(window.Sat[0].width(), 156);
  EXPECT_EQ(window.Sat_average.left(), 12);
  EXPECT_EQ(window.Sat_average.width(), 234);
  EXPECT_EQ(window.CNoLbl[1].left(), 12);
}

struct AverageCase {
  std::vector<int> cnos;
  int count;
  int averageCno;
  double averageHeight;
  ui::Rgb colour;
};

TEST_F(ChartTest, BarsAndAverageFollowTheQualifyingSatellites) {
  chart.build();
  const AverageCase cases[] = {
      {{40}, 1, 40, 1111, {71, 255, 0}},
      {{40, 41, 42}, 3, 41, 1139, {57, 255, 0}},
      {{40, 41}, 2, 40, 1125, {71, 255, 0}},  // 40.5 rounds to even
      {{41, 42}, 2, 42, 1153, {43, 255, 0}},  // 41.5 rounds to even
  };
  for (const AverageCase& c : cases) {
    update(withCnos(c.cnos));
    EXPECT_EQ(chart.satelliteCount(), c.count);
    EXPECT_EQ(chart.averageCno(), c.averageCno);
    EXPECT_EQ(window.Sat_average.height(), c.averageHeight);
    EXPECT_EQ(window.Sat_average.top(), 1500 - c.averageHeight);
    EXPECT_EQ(window.Sat_average.fillColour(), ui::Colour::fixed(c.colour.r, c.colour.g, 0));
    EXPECT_EQ(window.Sat_average.borderColour(), window.Sat_average.fillColour());
  }
}

TEST_F(ChartTest, BarHeightIsSinglePrecisionAndTopRoundsHalfEven) {
  chart.build();
  update(withCnos({40, 60, 54, 1}));
  EXPECT_NEAR(window.Sat[0].height(), 1111.1, kTenth);
  EXPECT_EQ(window.Sat[0].height(), static_cast<double>(40.0f * 1500.0f / 54.0f));
  EXPECT_EQ(window.Sat[0].top(), 389);
  EXPECT_NEAR(window.Sat[1].height(), 1666.7, kTenth);
  EXPECT_EQ(window.Sat[1].top(), -167);
  EXPECT_EQ(window.Sat[2].height(), 1500);
  EXPECT_EQ(window.Sat[2].top(), 0);
  EXPECT_EQ(window.Sat[3].top(), 1472);  // 1500 − 27.8
}

TEST_F(ChartTest, AverageColourRunsFromRedToGreen) {
  chart.build();
  const struct {
    int cno;
    ui::Rgb rgb;
  } cases[] = {{1, {255, 0, 0}},    {10, {255, 0, 0}},   {11, {255, 14, 0}},  {20, {255, 143, 0}},
               {27, {255, 243, 0}}, {28, {243, 255, 0}}, {30, {214, 255, 0}}, {40, {71, 255, 0}},
               {45, {0, 255, 0}},   {255, {0, 255, 0}}};
  for (const auto& c : cases) {
    update(withCnos({c.cno}));
    EXPECT_EQ(window.Sat_average.fillColour(), ui::Colour::fixed(c.rgb.r, c.rgb.g, 0)) << c.cno;
  }
}

TEST_F(ChartTest, SkipsBlocksThatAreNotUsedAboveTheHorizonWithSignal) {
  chart.build();
  update(withCnos({30}));
  const ui::Colour before = window.Sat_average.fillColour();
  const std::vector<SatBlock> skipped = {
      {.cno = 0},
      {.cno = 40, .elev = 0},
      {.cno = 40, .elev = -10},  // elevation byte 0xF6
      {.cno = 40, .elev = -128},
      {.cno = 40, .flags = 0x00},
      {.cno = 40, .flags = 0xF7},  // every flag but svUsed
  };
  update(skipped);
  EXPECT_EQ(chart.satelliteCount(), 0);
  EXPECT_EQ(chart.averageCno(), 0);
  EXPECT_EQ(window.Sat_average.height(), 0);
  EXPECT_EQ(window.Sat_average.top(), 1500);
  EXPECT_EQ(window.Sat_average.fillColour(), before);
  for (int i = 0; i < kSatelliteBars; ++i) expectEmpty(i);
  EXPECT_EQ(pump.calls(), 1 + 1 + static_cast<int>(skipped.size()) + 1);
}

TEST_F(ChartTest, OnlyTheFirst32QualifyingSatellitesCount) {
  chart.build();
  std::vector<int> cnos(32, 30);
  cnos.insert(cnos.end(), 8, 50);
  update(withCnos(cnos));
  EXPECT_EQ(chart.satelliteCount(), 32);
  EXPECT_EQ(chart.averageCno(), 30);
  EXPECT_NEAR(window.Sat[31].height(), 833.3, kTenth);
  EXPECT_EQ(pump.calls(), 41);
}

TEST_F(ChartTest, FewerBarsThanBeforeEmptyTheRest) {
  chart.build();
  update(withCnos(std::vector<int>(10, 35)));
  update(withCnos(std::vector<int>(4, 35)));
  for (int i = 0; i < 4; ++i) EXPECT_GT(window.Sat[i].height(), 0);
  for (int i = 4; i < kSatelliteBars; ++i) expectEmpty(i);
  EXPECT_EQ(chart.satelliteCount(), 4);
}

TEST_F(ChartTest, ResetEmptiesAndShowsEveryBarButKeepsTheFigures) {
  chart.build();
  update(withCnos({40, 41, 42}));
  for (auto& bar : window.Sat) bar.setVisible(false);
  chart.resetBars();
  for (int i = 0; i < kSatelliteBars; ++i) {
    expectEmpty(i);
    EXPECT_TRUE(window.Sat[i].visible());
  }
  EXPECT_EQ(chart.satelliteCount(), 3);
  EXPECT_EQ(chart.averageCno(), 41);
  EXPECT_EQ(window.Sat_average.height(), 1139);
}

TEST_F(ChartTest, AResetFromInsideAnUpdateLetsTheUpdateGoOn) {
  chart.build();
  update(withCnos({20}));
  // Pump 2 runs after the second block: a device change resets the bars there.
  const int callsBefore = pump.calls();
  pump.runAt(2, [&] {
    EXPECT_EQ(chart.averageCno(), 20);  // the previous message's, not a partial sum
    EXPECT_EQ(chart.satelliteCount(), 1);
    chart.resetBars();
  });
  update(withCnos({40, 40, 40, 40}));
  expectEmpty(0);
  expectEmpty(1);
  EXPECT_EQ(window.Sat[2].top(), 389);
  EXPECT_EQ(window.Sat[3].top(), 389);
  EXPECT_EQ(chart.satelliteCount(), 4);
  EXPECT_EQ(chart.averageCno(), 40);
  EXPECT_EQ(pump.calls() - callsBefore, 5);
}

TEST_F(ChartTest, EveryBlockOfTheLongestMessageLetsEventsRun) {
  chart.build();
  std::vector<SatBlock> blocks(255, SatBlock{.cno = 33});
  update(blocks);
  EXPECT_EQ(chart.satelliteCount(), 32);
  EXPECT_EQ(chart.averageCno(), 33);
  EXPECT_EQ(pump.calls(), 256);
}

}  // namespace
}  // namespace gpsdo::gnss
