// SPDX-License-Identifier: BSD-3-Clause
#include "ui/output_mode_handlers.h"

#include "ui/settings_view.h"

namespace gpsdo::ui {
namespace {

// `other` is the OUT1 mode box that was not clicked.
void showOut1Mode(WindowContext& ctx, CheckBox& other, const char* modeText) {
  MainWindow& w = ctx.window;
  other.setEnabled(false);
  w.Out1Freq.setEnabled(false);
  w.FindFreq.setEnabled(false);
  w.Out1Freq.setText(modeText);
  if (ctx.link.lowPowerFirmware()) {
    w.Out1power.setEnabled(false);
    w.Out1power.setValue(0);
  }
}

// Back to a frequency on OUT1: the reload shows the device's frequency again.
void leaveOut1Mode(WindowContext& ctx) {
  ctx.window.Out1Freq.setEnabled(true);
  ctx.window.FindFreq.setEnabled(true);
  readDeviceSettings(ctx);
}

// PPS and NMEA act alike with their roles exchanged.
void out1ModeClick(WindowContext& ctx, CheckBox& clicked, CheckBox& other,
                   bool (device::FeatureProtocol::*send)(int), const char* modeText) {
  if (ctx.linkGateOpen()) (ctx.protocol.*send)(clicked.value());
  if (clicked.checked()) {
    showOut1Mode(ctx, other, modeText);
  } else {
    leaveOut1Mode(ctx);
  }
  focusOut1FreqIfEnabled(ctx.window);
}

bool lowPowerGateOpen(const WindowContext& ctx) {
  return ctx.linkGateOpen() && ctx.link.lowPowerFirmware();
}

}  // namespace

void ppsClick(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  out1ModeClick(ctx, w.PPS, w.NMEA, &device::FeatureProtocol::setPps, kPpsModeText);
}

void nmeaClick(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  out1ModeClick(ctx, w.NMEA, w.PPS, &device::FeatureProtocol::setNmea, kNmeaModeText);
}

void fllClick(WindowContext& ctx) {
  if (ctx.linkGateOpen()) ctx.protocol.setFll(ctx.window.FLL.value());
  focusOut1FreqIfEnabled(ctx.window);
}

void out1powerClick(WindowContext& ctx) {
  if (!lowPowerGateOpen(ctx)) return;
  const int value = ctx.window.Out1power.value();
  ctx.protocol.setOut1LowPower(value);
  // On the single-output model the one box sets both low-power settings.
  if (ctx.singleOutputModel()) ctx.protocol.setOut2LowPower(value);
}

void out2powerClick(WindowContext& ctx) {
  if (!lowPowerGateOpen(ctx)) return;
  ctx.protocol.setOut2LowPower(ctx.window.Out2power.value());
}

}  // namespace gpsdo::ui
