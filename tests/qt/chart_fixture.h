// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A window with its satellite chart built, fed NAV-SAT payloads of used
// satellites above the horizon.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <initializer_list>
#include <memory>

#include "gnss/satellite_chart.h"
#include "platform/null_services.h"
#include "qt/window_widget.h"

namespace gpsdo::qt {

class ChartFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<WindowWidget>(model);
    chart.build();
  }
  // One NAV-SAT with a block per C/N0, up to four.
  void receive(std::initializer_list<std::uint8_t> cnos) {
    std::array<std::uint8_t, 8 + 12 * 4> payload{};
    payload[5] = static_cast<std::uint8_t>(cnos.size());
    std::size_t k = 0;
    for (std::uint8_t cno : cnos) {
      payload[8 + 12 * k + 2] = cno;
      payload[8 + 12 * k + 3] = 35;    // elevation
      payload[8 + 12 * k + 8] = 0x08;  // svUsed
      ++k;
    }
    chart.updateNavSat(payload.data());
  }

  ui::MainWindow model;
  std::unique_ptr<WindowWidget> window;
  platform::NullEventPump pump;
  gnss::SatelliteChart chart{
      {model.PicSat, model.Sat, model.Sat_average, model.CNoLine, model.CNoLbl}, pump, 15};
};

}  // namespace gpsdo::qt
