// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// frmMain: the one window's state and handlers, toolkit-neutral. A front end
// (Qt, or a test) owns one, draws its MainWindow, calls load() once, fires
// window().Timer while it is enabled, forwards user actions to the controls'
// user* methods, and calls unload() when the window closes.

#include <functional>
#include <memory>
#include <span>
#include <string>

#include "device/device_link.h"
#include "device/receiver_bytes.h"
#include "gnss/message_rate.h"
#include "platform/hid/hid_backend.h"
#include "platform/services.h"
#include "ui/model/display_format.h"
#include "ui/model/main_window.h"

namespace gpsdo::gnss {
class Navigation;
class SatelliteChart;
}  // namespace gpsdo::gnss

namespace gpsdo::app {

struct Services {
  platform::HidBackend& hid;
  platform::EventPump& pump;
  platform::Pauser& pauser;
  platform::MessageBox& messageBox;
  platform::SystemClock& clock;
  platform::UrlOpener& urlOpener;
  ui::NumberLocale locale;
  device::SupportedDevices devices;
  std::string makerSite;                   // ends with "/"
  std::string mapService;                  // scheme and host
  std::function<std::string()> osVersion;  // the operating-system text of the diagnostics
  std::function<void()> showWindow;        // step "the window is shown" of the load
  double twipsPerPixel = 15;
  device::ReceiverByteObserver* receiverBytes = nullptr;  // sees the raw receiver stream
};

class FrmMain {
 public:
  explicit FrmMain(Services services);
  ~FrmMain();
  FrmMain(const FrmMain&) = delete;
  FrmMain& operator=(const FrmMain&) = delete;

  ui::MainWindow& window();
  const ui::MainWindow& window() const;

  void load();
  void unload();

  // The public operations of the window.
  void scanUsbDevices();
  bool findTheHid();
  std::string getActualWindowsVersion();

  // A front end that serves one device (the command line) pins its serial
  // number: every scan then selects that device, or none while it is absent.
  void pinSerialNumber(const std::string& serialNumber);
  // Loads the open device's settings into the window again, as a reload does.
  void readDeviceSettings();

  // A UBX message from outside (class, id, payload) to the receiver, through
  // PassUbx under the gates of every command.
  gnss::UbxPassResult passUbx(std::uint8_t messageClass, std::uint8_t messageId,
                              std::span<const std::uint8_t> payload);
  // The largest payload passUbx takes now: 0 while its gate is closed.
  std::size_t passUbxRoom() const;

  // Read access for tests and the front end.
  const device::DeviceLinkState& link() const;
  const gnss::Navigation& navigation() const;
  const gnss::SatelliteChart& chart() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gpsdo::app
