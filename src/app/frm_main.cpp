#include "app/frm_main.h"

#include <utility>

#include "app/frm_main_impl.h"
#include "ui/handler_wiring.h"
#include "ui/settings_view.h"

namespace gpsdo::app {

FrmMain::Impl::Impl(Services s)
    : services(std::move(s)),
      deviceLink(services.hid, link, services.devices),
      protocol(services.hid, link),
      inputReports(services.hid, link),
      navigation({window.UTC, window.Label13, window.GPSposition}, services.clock, services.pump,
                 services.locale),
      chart({window.PicSat, window.Sat, window.Sat_average, window.CNoLine, window.CNoLbl},
            services.pump, services.twipsPerPixel),
      dispatch(navigation, chart),
      parser(dispatch),
      context{window,
              link,
              protocol,
              services.hid,
              chart,
              services.pauser,
              services.messageBox,
              services.locale,
              services.devices,
              services.makerSite} {
  ui::MainWindow& w = window;
  ui::wireConfigurationHandlers(context);
  w.Timer.onTimer = [this] { tick(); };
  w.SerNo.onClick = [this] { serNoClick(); };
  w.UTC.onClick = [this] { navigation.clickUtc(); };
  w.Label13.onClick = [this] { navigation.clickLabel13(); };
  w.Diagnostics.onClick = [this] { diagnosticsClick(); };
  w.Image1.onClick = [this] { image1Click(); };
  w.GPSposition.onClick = [this] { gpsPositionClick(); };
  w.Label12.onClick = [this] { gpsPositionClick(); };
}

void FrmMain::Impl::scanUsbDevices() {
  deviceLink.scanUsbDevices(window.SerNo, window.lblSerialNumber, navigation.positionReceived);
}

bool FrmMain::Impl::findTheHid() {
  return deviceLink.findTheHid(window.SerNo);
}

void FrmMain::Impl::readDeviceSettings() {
  ui::readDeviceSettings(context);
}

FrmMain::FrmMain(Services services) : impl_(std::make_unique<Impl>(std::move(services))) {}

// A window destroyed without its unload still gives its handles back.
FrmMain::~FrmMain() {
  impl_->deviceLink.closeHandle(impl_->link.hidHandle);
  impl_->deviceLink.closeHandle(impl_->link.stringHandle);
}

ui::MainWindow& FrmMain::window() {
  return impl_->window;
}
void FrmMain::load() {
  impl_->load();
}
void FrmMain::unload() {
  impl_->unload();
}
void FrmMain::scanUsbDevices() {
  impl_->scanUsbDevices();
}
bool FrmMain::findTheHid() {
  return impl_->findTheHid();
}
std::string FrmMain::getActualWindowsVersion() {
  return impl_->services.osVersion();
}
const device::DeviceLinkState& FrmMain::link() const {
  return impl_->link;
}
const gnss::Navigation& FrmMain::navigation() const {
  return impl_->navigation;
}
const gnss::SatelliteChart& FrmMain::chart() const {
  return impl_->chart;
}

}  // namespace gpsdo::app
