// SPDX-License-Identifier: BSD-3-Clause
#include "ui/factory_reset.h"

#include "ui/frequency_handlers.h"
#include "ui/output_mode_handlers.h"
#include "ui/receiver_option_handlers.h"
#include "ui/settings_view.h"

namespace gpsdo::ui {
namespace {

void resetLowPower(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  w.Out1power.setValue(0);
  w.Out2power.setValue(0);
  out1powerClick(ctx);
  ctx.pauser.pause(kFactoryResetPauseMs);
  out2powerClick(ctx);
  ctx.pauser.pause(kFactoryResetPauseMs);
}

// Sends every output setting as the window now shows it, paced.
void sendOutputSettings(WindowContext& ctx) {
  findFreqClick(ctx);
  ctx.pauser.pause(kFactoryResetPauseMs);
  findFreq2Click(ctx);
  ctx.pauser.pause(kFactoryResetPauseMs);
  fllClick(ctx);
  ctx.pauser.pause(kFactoryResetPauseMs);
  ppsClick(ctx);
  ctx.pauser.pause(kFactoryResetPauseMs);
  nmeaClick(ctx);
}

void resetReceiverOptions(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  w.GNSS_GPS.setValue(1);
  w.GNSS_SBAS.setValue(1);
  w.GNSS_Galileo.setValue(1);
  w.GNSS_BeiDou.setValue(0);
  w.GNSS_GLONASS.setValue(1);
  w.dynmodel.setSelectedIndex(kStationaryIndex);
  sendGnssMask(ctx);
  ctx.pauser.pause(kFactoryResetPauseMs);
  dynmodelClick(ctx);
}

void showFactoryFrequencies(MainWindow& w) {
  w.Out1Freq.setText(kFactoryFrequencyText);
  w.Out2Freq.setText(kFactoryFrequencyText);
}

}  // namespace

void factoryClick(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  w.OUT1EN.setValue(1);
  showFactoryFrequencies(w);
  w.FLL.setValue(0);
  w.PPS.setValue(0);
  w.NMEA.setValue(0);
  // Unchecking 1PPS or NMEA reloads the device's own frequencies into the fields.
  showFactoryFrequencies(w);
  if (ctx.link.lowPowerFirmware()) resetLowPower(ctx);
  sendOutputSettings(ctx);
  if (w.Out1Freq.enabled()) {
    w.Out1Freq.setFocus();
    w.Out1Freq.setCaret(kCaretAfterEnd);
  }
  if (ctx.link.receiverOptionsFirmware()) resetReceiverOptions(ctx);
}

}  // namespace gpsdo::ui
