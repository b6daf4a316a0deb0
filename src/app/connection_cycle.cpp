// SPDX-License-Identifier: BSD-3-Clause
// Startup, shutdown, the timer tick and the change of device.

#include "app/frm_main_impl.h"
#include "gnss/message_rate.h"
#include "ui/settings_view.h"

namespace gpsdo::app {
namespace {

constexpr std::uint8_t kRateOff = 0;

class TickGuard {
 public:
  explicit TickGuard(bool& flag) : flag_(flag) { flag_ = true; }
  ~TickGuard() { flag_ = false; }
  TickGuard(const TickGuard&) = delete;
  TickGuard& operator=(const TickGuard&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void FrmMain::Impl::load() {
  link.settingsLoaded = false;
  link.forceClose = false;
  parser.reset();
  link.scanComplete = false;
  link.lastEnabledState = true;  // so that the first disabling takes effect
  ui::enableControls(context, false);
  navigation.clockSetRequested = false;
  chart.build();
  scanUsbDevices();
  link.deviceFound = findTheHid();
  if (link.deviceFound) accessNotice.update(window.Status, link);
  if (services.showWindow) services.showWindow();
  readDeviceSettings();
  accessNotice.update(window.Status, link);
  window.Timer.setInterval(kSearchIntervalMs);
  window.Timer.setEnabled(true);
}

void FrmMain::Impl::unload() {
  window.Timer.setEnabled(false);
  link.scanComplete = false;
  gnss::setMessageRate(protocol, link, gnss::kUbxClassNav, gnss::kUbxIdNavSat, kRateOff);
  gnss::setMessageRate(protocol, link, gnss::kUbxClassNav, gnss::kUbxIdNavClock, kRateOff);
  gnss::setMessageRate(protocol, link, gnss::kUbxClassNav, gnss::kUbxIdNavPvt, kRateOff);
  deviceLink.closeHandle(link.hidHandle);
  deviceLink.closeHandle(link.stringHandle);
}

void FrmMain::Impl::tick() {
  if (inTick) return;
  const TickGuard guard(inTick);
  if (link.deviceFound) {
    std::size_t bytesRead = 0;
    const bool ok = inputReports.readInputReports(bytesRead);
    if (!ok || link.forceClose) {
      closeDeviceLink();
      chart.resetBars();
    } else {
      window.Timer.setInterval(kReadIntervalMs);
      if (bytesRead > 0) inputReports.processInputReports(bytesRead, window.Status, parser);
    }
  } else {
    link.settingsLoaded = false;
    scanUsbDevices();
    link.deviceFound = findTheHid();
    if (link.deviceFound) {
      link.forceClose = false;
      accessNotice.update(window.Status, link);
      readDeviceSettings();
    } else {
      ui::enableControls(context, false);
    }
    accessNotice.update(window.Status, link);
  }
  services.pump.processPendingEvents();
}

void FrmMain::Impl::closeDeviceLink() {
  link.deviceFound = false;
  deviceLink.closeHandle(link.hidHandle);
  deviceLink.closeHandle(link.stringHandle);
  window.Timer.setInterval(kSearchIntervalMs);
  link.settingsLoaded = false;
}

void FrmMain::Impl::serNoClick() {
  if (!link.scanComplete) return;
  window.Timer.setEnabled(false);
  link.forceClose = true;
  if (link.deviceFound) closeDeviceLink();
  link.settingsLoaded = false;
  link.deviceFound = findTheHid();
  if (link.deviceFound) {
    link.forceClose = false;
    accessNotice.update(window.Status, link);
  }
  readDeviceSettings();
  accessNotice.update(window.Status, link);
  window.Timer.setEnabled(true);
}

}  // namespace gpsdo::app
