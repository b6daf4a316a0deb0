// SPDX-License-Identifier: BSD-3-Clause
// The simulated device's input reports, walked into the parser, show its
// time, position and satellites.

#include <gtest/gtest.h>

#include "device/feature_protocol.h"
#include "device/input_reports.h"
#include "gnss/message_rate.h"
#include "gnss/navigation.h"
#include "gnss/navigation_dispatch.h"
#include "gnss/satellite_chart.h"
#include "gnss/ubx_parser.h"
#include "gnss_test_support.h"
#include "sim/simulated_backend.h"
#include "sim/simulated_receiver.h"
#include "ui/model/main_window.h"

namespace gpsdo::gnss {
namespace {

class SimulatedDeviceStream : public ::testing::Test {
 protected:
  SimulatedDeviceStream() {
    sim::SimulatedDevice& device =
        backend.addDevice({.path = "sim-0", .vendorId = 1, .productId = 2, .serialNumber = "A"});
    device.faults.garbageBytesPerEpoch = 5;
    state.hidHandle = backend.open("sim-0", platform::HidOpenMode::Synchronous);
    state.inputReportLength = device.identity.inputReportLength;
    state.featureReportLength = device.identity.featureReportLength;
    state.deviceFound = true;
    state.settingsLoaded = true;
    chart.build();
    subscribeNavigationMessages(protocol, state, 10);  // once a second
  }

  // One tick's read, walked into the parser.
  void tick(int milliseconds) {
    backend.advance(milliseconds);
    std::size_t bytesRead = 0;
    ASSERT_TRUE(reports.readInputReports(bytesRead));
    reports.processInputReports(bytesRead, window.Status, parser);
  }

  sim::SimulatedBackend backend;
  device::DeviceLinkState state;
  device::FeatureProtocol protocol{backend, state};
  device::InputReports reports{backend, state};
  ui::MainWindow window;
  testing::ScriptedPump pump;
  testing::RecordingClock clock;
  ui::NumberLocale locale;
  Navigation navigation{{window.UTC, window.Label13, window.GPSposition}, clock, pump, locale};
  SatelliteChart chart{
      {window.PicSat, window.Sat, window.Sat_average, window.CNoLine, window.CNoLbl}, pump, 15};
  NavigationDispatch dispatch{navigation, chart};
  UbxParser parser{dispatch};
};

TEST_F(SimulatedDeviceStream, ShowsTheDevicesTimePositionAndSatellites) {
  navigation.clickUtc();
  tick(0);
  for (int i = 0; i < 25; ++i) tick(100);  // 2.5 s of 100 ms ticks

  EXPECT_TRUE(navigation.positionReceived);
  EXPECT_EQ(window.GPSposition.caption(), " 51.477900, -0.001500, 46");
  EXPECT_DOUBLE_EQ(*navigation.latitude, sim::kSimulatedLatitude * 1e-7);

  ASSERT_FALSE(clock.settings.empty());
  const platform::UtcDateTime& set = clock.settings.back();
  EXPECT_EQ(window.UTC.caption(),
            " " + std::to_string(set.year) + "." + ui::formatTwoDigits(set.month) + "." +
                ui::formatTwoDigits(set.day) + " " + ui::formatTwoDigits(set.hour) + ":" +
                ui::formatTwoDigits(set.minute) + ":" + ui::formatTwoDigits(set.second));
  EXPECT_EQ(set.year, 2024);
  EXPECT_EQ(window.UTC.border(), ui::BorderStyle::None);

  const int count = chart.satelliteCount();
  EXPECT_GT(count, 0);
  for (int i = 0; i < kSatelliteBars; ++i) {
    EXPECT_EQ(window.Sat[i].height() > 0, i < count) << "bar " << i;
  }
  EXPECT_GT(chart.averageCno(), 0);
  EXPECT_GT(pump.calls(), 0);
}

}  // namespace
}  // namespace gpsdo::gnss
