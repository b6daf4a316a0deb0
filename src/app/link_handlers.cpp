// SPDX-License-Identifier: BSD-3-Clause
// The diagnostics report, the maker's site and the map search.

#include "app/frm_main_impl.h"
#include "diag/diagnostics_address.h"
#include "diag/web_links.h"
#include "ui/settings_view.h"

namespace gpsdo::app {
namespace {

diag::DiagnosticsValues diagnosticsValues(const ui::MainWindow& w,
                                          const device::DeviceLinkState& link,
                                          const gnss::Navigation& nav,
                                          const gnss::SatelliteChart& chart, std::string osText) {
  diag::DiagnosticsValues v;
  v.serialNumber = w.SerNo.text();
  v.latitude = nav.latitude;
  v.longitude = nav.longitude;
  v.altitude = nav.altitude;
  v.firmwareVersionText = link.firmwareVersionText;
  v.firmwareMajor = link.firmwareMajor;
  v.firmwareMinor = link.firmwareMinor;
  v.satelliteCount = chart.satelliteCount();
  v.averageCno = chart.averageCno();
  v.out1Text = w.Out1Freq.text();
  v.out2Text = w.Out2Freq.text();
  v.statusFlags = link.statusFlags;
  v.fll = w.FLL.value();
  v.clockDrift = nav.clockDrift;
  v.osText = std::move(osText);
  v.gnssMask = link.gnssMask;
  v.dynamicModelCode = link.dynamicModelCode;
  v.antennaCurrent = link.antennaCurrent;
  v.nmea = w.NMEA.value();
  return v;
}

}  // namespace

void FrmMain::Impl::diagnosticsClick() {
  const auto values = diagnosticsValues(window, link, navigation, chart, services.osVersion());
  services.urlOpener.open(diag::diagnosticsAddress(services.makerSite, values, services.locale));
  if (link.deviceFound && link.settingsLoaded) protocol.blinkLights();
  if (window.Out1Freq.enabled()) {
    window.Out1Freq.setFocus();
    window.Out1Freq.setCaret(ui::kCaretAfterEnd);
  }
}

void FrmMain::Impl::image1Click() {
  services.urlOpener.open(services.makerSite);
}

void FrmMain::Impl::gpsPositionClick() {
  if (!navigation.positionReceived || !navigation.latitude || !navigation.longitude) return;
  services.urlOpener.open(diag::mapSearchAddress(services.mapService, *navigation.latitude,
                                                 *navigation.longitude, services.locale));
}

}  // namespace gpsdo::app
