// SPDX-License-Identifier: BSD-3-Clause
// The Qt window on frmMain and a simulated device: user actions on the
// widgets end as feature reports on the device.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <cstdint>
#include <memory>
#include <vector>

#include "app/frm_main.h"
#include "build_config.h"
#include "platform/null_services.h"
#include "qt/qt_services.h"
#include "qt/window_widget.h"
#include "sim/simulated_backend.h"

namespace gpsdo::qt {
namespace {

using Bytes = std::vector<std::uint8_t>;

class RecordingBrowser : public platform::UrlOpener {
 public:
  void open(const std::string& url) override { opened.push_back(url); }
  std::vector<std::string> opened;
};
class FrontEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::DeviceIdentity identity;
    identity.path = "/sim/hidraw0";
    identity.vendorId = build::kVendorId;
    identity.productId = build::kDualOutputProductId;
    identity.serialNumber = "SIM0001";
    backend.addDevice(identity);
    frm = std::make_unique<app::FrmMain>(
        app::Services{backend,
                      pump,
                      pauser,
                      messageBox,
                      clock,
                      browser,
                      {'.'},
                      device::SupportedDevices{build::kVendorId, build::kDualOutputProductId,
                                               build::kSingleOutputProductId},
                      "https://www.example.com/",
                      "https://maps.example.com",
                      [] { return std::string("Test"); },
                      [this] { window->show(); },
                      15});
    window = std::make_unique<WindowWidget>(frm->window());
    frm->load();
    backend.clearRequests();
  }

  // The feature reports sent since the load, cut to their first bytes.
  std::vector<Bytes> sent(std::size_t bytes) const {
    std::vector<Bytes> reports;
    for (const Bytes& report : backend.featureReportsSent()) {
      reports.emplace_back(report.begin(), report.begin() + std::min(bytes, report.size()));
    }
    return reports;
  }

  sim::SimulatedBackend backend;
  QtEventPump pump;
  platform::NullPauser pauser;
  platform::NullMessageBox messageBox;
  platform::NullSystemClock clock;
  RecordingBrowser browser;
  std::unique_ptr<app::FrmMain> frm;
  std::unique_ptr<WindowWidget> window;
};

TEST_F(FrontEndTest, AFrequencyTypedAndEnterSendsSetOut1Frequency) {
  auto* edit = qobject_cast<QLineEdit*>(window->widget("Out1Freq"));
  ASSERT_TRUE(edit->isEnabled());
  edit->selectAll();
  QTest::keyClicks(edit, "10000000");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_EQ(sent(10),
            (std::vector<Bytes>{{0x00, 0x06, 0x00, 0x00, 0x00, 0x00, 0x80, 0x96, 0x98, 0x00}}));
  EXPECT_EQ(edit->palette().color(QPalette::Base), window->palette().color(QPalette::Base));
}

TEST_F(FrontEndTest, AnInvalidFrequencyTurnsTheFieldRedAndSendsNothing) {
  auto* edit = qobject_cast<QLineEdit*>(window->widget("Out1Freq"));
  edit->selectAll();
  QTest::keyClicks(edit, "0.5");
  QTest::keyClick(edit, Qt::Key_Return);
  EXPECT_TRUE(sent(2).empty());
  EXPECT_EQ(edit->palette().color(QPalette::Base), QColor(255, 0, 0));
}

TEST_F(FrontEndTest, UncheckingOutputsEnabledSendsSetOutputsEnabledZero) {
  auto* box = qobject_cast<QCheckBox*>(window->widget("OUT1EN"));
  ASSERT_TRUE(box->isEnabled());
  ASSERT_TRUE(box->isChecked());
  QTest::mouseClick(box, Qt::LeftButton);
  EXPECT_FALSE(frm->window().OUT1EN.checked());
  EXPECT_EQ(sent(3), (std::vector<Bytes>{{0x00, 0x01, 0x00}}));
}

TEST_F(FrontEndTest, DiagnosticsOpensTheReportAddressAndBlinksTheLights) {
  QTest::mouseClick(window->widget("Diagnostics"), Qt::LeftButton);
  EXPECT_EQ(browser.opened,
            (std::vector<std::string>{
                "https://www.example.com/diagnostics/5820/diag.php?v=1.09&sn=SIM0001&lat=&lon="
                "&alt=0&fw=1.09&sat=0&cno=0&f1out=10000000&f2out=10000000&flags=0&fll=0&tcxo=0"
                "&os=Test&gnss=71&dynmodel=2&Iant=23&nmea=0"}));
  EXPECT_EQ(backend.device("SIM0001")->settings.blinkCount, 1);
  EXPECT_EQ(sent(3), (std::vector<Bytes>{{0x00, 0x02, 0x00}}));
}

}  // namespace
}  // namespace gpsdo::qt
