// SPDX-License-Identifier: BSD-3-Clause
#include "app/frm_main.h"

#include <algorithm>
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
  inputReports.setReceiverObserver(services.receiverBytes);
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
  navigation.clockDriftReceived = false;
  if (!pinnedSerial.empty()) selectPinnedSerial();
}

// Part of the scan, so the selection handler takes it for no change of device.
void FrmMain::Impl::selectPinnedSerial() {
  const auto& entries = window.SerNo.entries();
  const auto found = std::find(entries.begin(), entries.end(), pinnedSerial);
  const bool scanComplete = link.scanComplete;
  link.scanComplete = false;
  window.SerNo.setSelectedIndex(found == entries.end() ? -1
                                                       : static_cast<int>(found - entries.begin()));
  link.scanComplete = scanComplete;
}

bool FrmMain::Impl::findTheHid() {
  // An absent pinned device leaves nothing selected: open none, not a nameless one.
  if (!pinnedSerial.empty() && window.SerNo.selectedIndex() < 0) return false;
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
const ui::MainWindow& FrmMain::window() const {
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
void FrmMain::pinSerialNumber(const std::string& serialNumber) {
  impl_->pinnedSerial = serialNumber;
}
void FrmMain::readDeviceSettings() {
  impl_->readDeviceSettings();
}
std::string FrmMain::getActualWindowsVersion() {
  return impl_->services.osVersion();
}
gnss::UbxPassResult FrmMain::passUbx(std::uint8_t messageClass, std::uint8_t messageId,
                                     std::span<const std::uint8_t> payload) {
  return gnss::passUbxMessage(impl_->protocol, impl_->link, messageClass, messageId, payload);
}
std::size_t FrmMain::passUbxRoom() const {
  const device::DeviceLinkState& link = impl_->link;
  return link.deviceFound && link.settingsLoaded ? impl_->protocol.largestPassUbxPayload() : 0;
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
