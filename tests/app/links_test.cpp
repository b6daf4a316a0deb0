// SPDX-License-Identifier: BSD-3-Clause
// The diagnostics report, the maker's site, the map search and the clock request.

#include "tests/app/frm_main_fixture.h"

namespace gpsdo::app::testing {
namespace {

class LinksTest : public FrmMainTest {
 protected:
  // A position, a clock drift and three satellites from the open device.
  void receiveNavigation(const std::string& serial) {
    quietSky(serial);
    sim::NavPvtFields pvt;
    pvt.lat = 515007292;
    pvt.lon = -1246254;
    pvt.hMsl = 35400;
    queueFrame(serial, sim::kIdNavPvt, sim::navPvtPayload(pvt));
    sim::NavClockFields clk;
    clk.clkD = -250;
    queueFrame(serial, sim::kIdNavClock, sim::navClockPayload(clk));
    queueFrame(serial, sim::kIdNavSat, navSat({40, 41, 42}));
    tick();
  }
};

TEST_F(LinksTest, DiagnosticsOpensTheReportOfThisMomentAndBlinksTheDevice) {
  sim::SimulatedDevice& device = addDevice("A1");
  start();
  receiveNavigation("A1");
  clearReports();
  w().Diagnostics.userClick();
  ASSERT_EQ(urls.opened.size(), 1u);
  EXPECT_EQ(urls.opened[0],
            "https://maker.test/diagnostics/5820/diag.php?v=1.09&sn=A1&lat=51.50&lon=-0.12"
            "&alt=35&fw=1.09&sat=3&cno=41&f1out=10000000&f2out=10000000&flags=5&fll=0"
            "&tcxo=-250&os=TestOS%201%20%28v1.2.3%29&gnss=71&dynmodel=2&Iant=23&nmea=0");
  EXPECT_EQ(reportsSent(), std::vector<std::string>{"blink"});
  EXPECT_EQ(device.settings.blinkCount, 1);
  EXPECT_TRUE(w().Out1Freq.hasFocus());
  EXPECT_EQ(w().Out1Freq.caret(), 99);
}

TEST_F(LinksTest, DiagnosticsReportsTheOut1ModeAndOnlyThePairsTheFirmwareKnows) {
  addDevice("A1", 0x0106);
  start();
  w().PPS.userClick();
  w().Diagnostics.userFocused();
  w().Diagnostics.userClick();
  EXPECT_TRUE(w().Diagnostics.hasFocus());  // Out1Freq is disabled and takes no focus
  ASSERT_EQ(urls.opened.size(), 1u);
  const std::string& address = urls.opened[0];
  EXPECT_NE(address.find("&fw=1.06&"), std::string::npos) << address;
  EXPECT_NE(address.find("&f1out=1PPS&"), std::string::npos) << address;
  const std::string tail = "&os=TestOS%201%20%28v1.2.3%29";
  EXPECT_EQ(address.substr(address.size() - tail.size()), tail);
}

TEST_F(LinksTest, DiagnosticsWithoutADeviceOpensTheAddressButSendsNothing) {
  start();
  w().Diagnostics.onClick();  // the button is disabled; its handler must not send on its own
  EXPECT_EQ(urls.opened.size(), 1u);
  EXPECT_TRUE(reportsSent().empty());
}

TEST_F(LinksTest, LogoOpensTheMakersSiteWithoutADevice) {
  start();
  w().Image1.userClick();
  EXPECT_EQ(urls.opened, std::vector<std::string>{"https://maker.test/"});
}

TEST_F(LinksTest, PositionLinksOpenTheMapOnlyAfterAPositionWithAPointAsSeparator) {
  decimalSeparator = ',';
  addDevice("A1");
  start();
  w().GPSposition.userClick();
  w().Label12.userClick();
  EXPECT_TRUE(urls.opened.empty());

  receiveNavigation("A1");
  w().GPSposition.userClick();
  w().Label12.userClick();
  const std::string map = "https://maps.test/maps/search/?api=1&query=51.5007292,-0.1246254";
  EXPECT_EQ(urls.opened, (std::vector<std::string>{map, map}));
}

TEST_F(LinksTest, ClickingTheTimeRequestsTheClockSettingFromTheNextValidTime) {
  addDevice("A1");
  start();
  w().Label13.userClick();
  EXPECT_TRUE(frm->navigation().clockSetRequested);
  EXPECT_EQ(w().Label13.border(), ui::BorderStyle::FixedSingle);
  w().UTC.userClick();
  EXPECT_EQ(w().UTC.border(), ui::BorderStyle::FixedSingle);
  receiveNavigation("A1");
  ASSERT_EQ(clock.settings.size(), 1u);
  EXPECT_EQ(clock.settings[0].year, 2024);
  EXPECT_EQ(w().UTC.border(), ui::BorderStyle::None);
}

// Found in a frame that fails a read later, a NAV-PVT is old news: it shows,
// but the computer clock waits for the next one.
TEST_F(LinksTest, ALateNavPvtDoesNotSetTheClock) {
  addDevice("A1");
  start();
  quietSky("A1");
  w().UTC.userClick();
  sim::NavPvtFields pvt;
  pvt.lat = 515007292;
  const SwallowedPvt swallowed = swallowedPvt(pvt);
  sim::SimulatedDevice& device = *backend.device("A1");
  device.queueReceiverBytes(swallowed.first);
  tick();
  ASSERT_EQ(w().GPSposition.caption(), "");
  device.queueReceiverBytes(swallowed.second);
  tick();
  EXPECT_EQ(w().GPSposition.caption().substr(0, 11), " 51.500729,");
  EXPECT_TRUE(clock.settings.empty());
  EXPECT_EQ(w().UTC.border(), ui::BorderStyle::FixedSingle);  // still pending

  queueFrame("A1", sim::kIdNavPvt, sim::navPvtPayload(pvt));
  tick();
  EXPECT_EQ(clock.settings.size(), 1u);
}

}  // namespace
}  // namespace gpsdo::app::testing
