// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the window's handlers share: the controls, the link state, the
// command sender and the few services they call.

#include <string>

#include "device/device_link.h"
#include "device/feature_protocol.h"
#include "platform/hid/hid_backend.h"
#include "platform/services.h"
#include "ui/model/display_format.h"
#include "ui/model/main_window.h"

namespace gpsdo::gnss {
class SatelliteChart;
}

namespace gpsdo::ui {

struct WindowContext {
  MainWindow& window;
  device::DeviceLinkState& link;
  device::FeatureProtocol& protocol;
  platform::HidBackend& hid;
  gnss::SatelliteChart& chart;
  platform::Pauser& pauser;
  platform::MessageBox& messageBox;
  const NumberLocale& locale;
  const device::SupportedDevices& devices;
  const std::string& makerSite;

  // Commands in general need an open device whose settings were loaded.
  bool commandGateOpen() const { return link.deviceFound && link.settingsLoaded; }
  // The frequency, outputs, FLL, 1PPS, NMEA and low-power commands also need a finished scan.
  bool linkGateOpen() const { return link.scanComplete && commandGateOpen(); }
  bool singleOutputModel() const { return link.productId == devices.singleOutputProductId; }
};

// Gives Out1Freq the focus when it can take it.
inline void focusOut1FreqIfEnabled(MainWindow& w) {
  if (w.Out1Freq.enabled()) w.Out1Freq.setFocus();
}

}  // namespace gpsdo::ui
