// SPDX-License-Identifier: BSD-3-Clause
// The satellite-system exclusion rules and the dynamic model.

#include "tests/app/frm_main_fixture.h"

namespace gpsdo::app::testing {
namespace {

using Lines = std::vector<std::string>;

// Drives the satellite-system boxes and the dynamic model list, and checks the code sent, the
// value kept in the link and the boxes left enabled. A BoxStep is one click with its expected
// outcome. The steps of a sequence run in order on one loaded device, so each starts from the
// boxes the previous step left and cannot be moved alone. Each sequence has its own device,
// unplugged at its end.
struct BoxStep {
  ui::CheckBox ui::MainWindow::*box;
  int mask;                                  // the mask sent
  bool gps, sbas, galileo, beidou, glonass;  // enabled afterwards
};

void expectEnabled(ui::MainWindow& w, const BoxStep& s) {
  EXPECT_EQ(w.GNSS_GPS.enabled(), s.gps);
  EXPECT_EQ(w.GNSS_SBAS.enabled(), s.sbas);
  EXPECT_EQ(w.GNSS_Galileo.enabled(), s.galileo);
  EXPECT_EQ(w.GNSS_BeiDou.enabled(), s.beidou);
  EXPECT_EQ(w.GNSS_GLONASS.enabled(), s.glonass);
}

TEST_F(FrmMainTest, SatelliteSystemClicksApplyTheRulesAndSendTheMask) {
  using W = ui::MainWindow;
  // From 0x01 the clicks give 1+64=65, 65-1=64, 64+8=72 and 72-64=8. GPS with GLONASS shuts out
  // BeiDou, BeiDou with GLONASS shuts out GPS, SBAS and Galileo, and removing one of the pair
  // frees the rest.
  const std::pair<std::uint8_t, std::vector<BoxStep>> sequences[] = {
      {0x01,
       {
           {&W::GNSS_GLONASS, 65, true, true, true, false, true},
           {&W::GNSS_GPS, 64, true, true, true, true, true},
           {&W::GNSS_BeiDou, 72, false, false, false, true, true},
           {&W::GNSS_GLONASS, 8, true, true, true, true, true},
       }},
      {0x09,
       {
           {&W::GNSS_BeiDou, 1, true, true, true, true, true},
       }},
  };
  for (const auto& [loadedMask, steps] : sequences) {
    SCOPED_TRACE(static_cast<int>(loadedMask));
    const std::string serial = "G" + std::to_string(loadedMask);
    addDevice(serial).settings.gnssMask = loadedMask;
    restart();
    for (const BoxStep& step : steps) {
      SCOPED_TRACE(step.mask);
      clearReports();
      (w().*step.box).userClick();
      EXPECT_EQ(reportsSent(), Lines{"gnss " + std::to_string(step.mask)});
      EXPECT_EQ(link().gnssMask, step.mask);
      expectEnabled(w(), step);
    }
    backend.unplug(serial);
  }
}

TEST_F(FrmMainTest, DynamicModelEntriesSendTheirCodes) {
  addDevice("A1");
  start();
  // List position and code differ: entry 2 sends 8, entry 1 sends 0 and entry 0 sends 2.
  const std::pair<int, int> picks[] = {{2, 8}, {1, 0}, {0, 2}};
  for (const auto& [index, code] : picks) {
    clearReports();
    w().dynmodel.userSelect(index);
    EXPECT_EQ(reportsSent(), Lines{"dynmodel " + std::to_string(code)});
    EXPECT_EQ(link().dynamicModelCode, code);
  }
}

TEST_F(FrmMainTest, SatelliteSystemRulesRunWithoutADeviceButSendNothing) {
  start();
  w().GNSS_GPS.setValue(1);
  w().GNSS_GLONASS.setValue(1);
  EXPECT_FALSE(w().GNSS_BeiDou.enabled());
  EXPECT_TRUE(reportsSent().empty());
  // The boxes are checked, yet without a device the link's mask stays as it was.
  EXPECT_EQ(link().gnssMask, 0);
}

}  // namespace
}  // namespace gpsdo::app::testing
