// SPDX-License-Identifier: BSD-3-Clause
#include <initializer_list>

#include "ui/output_mode_handlers.h"
#include "ui/settings_view.h"

namespace gpsdo::ui {
namespace {

void setEnabled(std::initializer_list<Control*> controls, bool enabled) {
  for (Control* c : controls) c->setEnabled(enabled);
}

void applyConnectionState(MainWindow& w, bool e) {
  setEnabled({&w.Label1, &w.Label2, &w.Label3, &w.Label4, &w.Label5, &w.Label6, &w.Label7,
              &w.Label8, &w.Label9, &w.Label12, &w.Label13, &w.lblProduct, &w.lblManuf, &w.UTC,
              &w.OUT1EN, &w.FLL, &w.Out1Freq, &w.GPSposition},
             e);
  w.Status.setVisible(e);
  setEnabled({&w.FindFreq, &w.Diagnostics, &w.Factory, &w.PicSat}, e);
  w.Sat_average.setVisible(e);
  w.PPS.setEnabled(e);
}

void applyReceiverOptions(MainWindow& w, const device::DeviceLinkState& link, bool e) {
  CheckBox* boxes[] = {&w.GNSS_GPS, &w.GNSS_SBAS, &w.GNSS_Galileo, &w.GNSS_BeiDou, &w.GNSS_GLONASS};
  if (link.firmwareMajor == 1 && link.firmwareMinor < 7) {
    w.dynmodel.setEnabled(false);
    w.dynmodel.clear();
    w.dynmodel_label.setEnabled(false);
    // Each uncheck runs its box's rules, which may enable other boxes: disable last.
    for (CheckBox* box : boxes) box->setValue(0);
    for (CheckBox* box : boxes) box->setEnabled(false);
    return;
  }
  w.dynmodel.setEnabled(e);
  w.dynmodel_label.setEnabled(e);
  for (CheckBox* box : boxes) box->setEnabled(e);
}

void clearDeviceFields(MainWindow& w, SerialNumberView serialNumber) {
  w.lblProduct.setCaption("");
  w.lblManuf.setCaption("");
  w.lblVersion.setCaption("");
  if (serialNumber == SerialNumberView::Clear) {
    w.SerNo.setVisible(false);
    w.lblSerialNumber.setCaption("");
  }
  w.UTC.setCaption("");
  w.GPSposition.setCaption("");
  w.Status.setCaption("");
  w.Out1Freq.setText("");
  w.Out2Freq.setText("");
  w.Sat_average.setHeight(0);
  w.dynmodel.clear();
}

// OUT1 carries 1PPS or NMEA instead of a frequency.
void showOut1Mode(MainWindow& w, const char* modeText) {
  w.Out1Freq.setEnabled(false);
  w.FindFreq.setEnabled(false);
  w.Out1Freq.setText(modeText);
  w.Out1power.setValue(0);
  w.Out1power.setEnabled(false);
}

void applyOut1Mode(MainWindow& w) {
  if (w.PPS.checked()) {
    w.NMEA.setEnabled(false);
    showOut1Mode(w, kPpsModeText);
  }
  if (w.NMEA.checked()) {
    w.PPS.setEnabled(false);
    showOut1Mode(w, kNmeaModeText);
  }
  if (!w.PPS.checked() && !w.NMEA.checked()) {
    w.Out1Freq.setEnabled(true);
    w.FindFreq.setEnabled(true);
  }
}

}  // namespace

void enableControls(WindowContext& ctx, bool enabled, SerialNumberView serialNumber) {
  device::DeviceLinkState& link = ctx.link;
  MainWindow& w = ctx.window;
  if (enabled == link.lastEnabledState) return;
  link.lastEnabledState = enabled;

  applyConnectionState(w, enabled);
  applyReceiverOptions(w, link, enabled);
  if (link.nmeaFirmware()) w.NMEA.setEnabled(enabled);
  const bool lowPower = !link.earlyFirmware() && enabled;
  w.Out1power.setEnabled(lowPower);
  w.Out2power.setEnabled(lowPower);
  if (!enabled) clearDeviceFields(w, serialNumber);
  if (enabled) applyOut1Mode(w);
  if (ctx.singleOutputModel()) {
    setEnabled({&w.Out2Freq, &w.FindFreq2, &w.NMEA, &w.Out2power, &w.PPS}, false);
  }
}

}  // namespace gpsdo::ui
