// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// frmMain without a screen on any HID backend: the trace recorder and the
// replay test both run this, so that both make the same requests.

#include <string>
#include <vector>

#include "app/frm_main.h"
#include "build_config.h"
#include "platform/hid/hid_backend.h"
#include "platform/null_services.h"

namespace gpsdo::golden {

// Keeps every message shown, as "title: text", for the state dump.
class KeptMessages final : public platform::MessageBox {
 public:
  void showInformation(const std::string& title, const std::string& text) override {
    shown.push_back(title + ": " + text);
  }
  std::vector<std::string> shown;
};

class HeadlessWindow {
  platform::NullEventPump pump_;
  platform::NullSystemClock clock_;
  platform::NullUrlOpener urls_;

 public:
  HeadlessWindow(platform::HidBackend& hid, platform::Pauser& pauser,
                 const device::SupportedDevices& devices)
      : frm(app::Services{hid,
                          pump_,
                          pauser,
                          messages,
                          clock_,
                          urls_,
                          ui::NumberLocale{'.'},
                          devices,
                          build::kMakerSite,
                          build::kMapService,
                          [] { return std::string("Replay OS"); },
                          {}}) {}

  int interval() const { return frm.window().Timer.interval(); }
  void fireTimer() { frm.window().Timer.fire(); }

  KeptMessages messages;  // before frm, which shows them
  app::FrmMain frm;
};

}  // namespace gpsdo::golden
