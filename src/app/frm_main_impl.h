// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The state of frmMain, shared by the files that implement its handlers.

#include "app/frm_main.h"
#include "device/device_link.h"
#include "device/feature_protocol.h"
#include "device/input_reports.h"
#include "gnss/navigation.h"
#include "gnss/navigation_dispatch.h"
#include "gnss/satellite_chart.h"
#include "gnss/ubx_parser.h"
#include "ui/access_notice.h"
#include "ui/model/main_window.h"
#include "ui/window_context.h"

namespace gpsdo::app {

// Polling intervals of the connection cycle.
inline constexpr int kSearchIntervalMs = 100;
inline constexpr int kReadIntervalMs = 10;

struct FrmMain::Impl {
  explicit Impl(Services s);

  // The connection cycle.
  void load();
  void unload();
  void tick();
  void closeDeviceLink();
  void serNoClick();

  // The links and the diagnostics report.
  void diagnosticsClick();
  void image1Click();
  void gpsPositionClick();

  void scanUsbDevices();
  void selectPinnedSerial();
  bool findTheHid();
  void readDeviceSettings();

  Services services;
  ui::MainWindow window;
  device::DeviceLinkState link;
  device::DeviceLink deviceLink;
  device::FeatureProtocol protocol;
  device::InputReports inputReports;
  gnss::Navigation navigation;
  gnss::SatelliteChart chart;
  gnss::NavigationDispatch dispatch;
  gnss::UbxParser parser;
  ui::WindowContext context;
  ui::AccessNotice accessNotice;
  std::string pinnedSerial;  // empty: the scan's own choice
  bool inTick = false;       // ticks never nest, whatever the toolkit allows
};

}  // namespace gpsdo::app
