// SPDX-License-Identifier: BSD-3-Clause
#include "ui/settings_view.h"

#include <array>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "device/firmware_version.h"
#include "gnss/message_rate.h"
#include "gnss/satellite_chart.h"
#include "ui/receiver_option_handlers.h"

namespace gpsdo::ui {
namespace {

// Loads an open device's identity and settings block into the window. readDeviceSettings clears
// and disables the fields, reads the strings, refuses firmware that is too new, writes the decoded
// block to the controls according to its format, then opens the command gate and subscribes the
// navigation messages. Writing a control may run its click handler, so the filling relies on
// settingsLoaded being false; otherwise the values just read would go back to the device as
// commands.
constexpr int kSettingsLoadPauseMs = 5;
constexpr int kNewestSupportedMajor = 1;

int boxValue(bool on) {
  return on ? 1 : 0;
}

void clearIdentityAndOutputs(MainWindow& w) {
  w.lblManuf.setCaption("");
  w.lblProduct.setCaption("");
  w.lblVersion.setCaption("");
  w.Diagnostics.setEnabled(false);
  // OUT1EN goes back to checked; the outputs command needs settingsLoaded, which the caller has
  // already cleared.
  w.OUT1EN.setValue(1);
  w.OUT1EN.setEnabled(false);
  w.Out1Freq.setText("");
  w.Out1Freq.setEnabled(false);
  w.FindFreq.setEnabled(false);
  w.Out2Freq.setText("");
  w.Out2Freq.setEnabled(false);
  w.FindFreq2.setEnabled(false);
}

// Manufacturer, then product, into one buffer that is not cleared in between.
void readIdentity(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  device::DeviceLinkState& link = ctx.link;
  std::array<std::uint8_t, platform::kHidStringBufferSize> buffer{};
  if (ctx.hid.getString(link.stringHandle, platform::HidStringKind::Manufacturer, buffer)) {
    w.lblManuf.setCaption(" " + device::decodeHidString(buffer));
    w.lblManuf.setEnabled(true);
    // The version comes from the link's version number, not from the string just read: 0x0200
    // gives major 2, which the caller refuses.
    const device::FirmwareVersion version = device::firmwareVersionOf(link.versionNumber);
    link.firmwareMajor = version.major;
    link.firmwareMinor = version.minor;
    link.firmwareVersionText = firmwareVersionText(link.firmwareMajor, link.firmwareMinor);
    w.lblVersion.setCaption(" " + link.firmwareVersionText);
  }
  ctx.pauser.pause(kSettingsLoadPauseMs);
  if (ctx.hid.getString(link.stringHandle, platform::HidStringKind::Product, buffer)) {
    w.lblProduct.setCaption(" " + device::decodeHidString(buffer));
    w.lblProduct.setEnabled(true);
  }
  ctx.pauser.pause(kSettingsLoadPauseMs);
}

void showUnsupportedFirmware(WindowContext& ctx) {
  ctx.messageBox.showInformation("Unsupported Hardware", "Download new software from\r\n" +
                                                             ctx.makerSite +
                                                             "\r\nto use with QZT-5820 firmware " +
                                                             ctx.link.firmwareVersionText);
}

void enableOutputControls(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  w.Diagnostics.setEnabled(true);
  w.OUT1EN.setEnabled(true);
  w.Out1Freq.setEnabled(true);
  w.FindFreq.setEnabled(true);
  w.FLL.setEnabled(true);
  const bool secondOutput = !ctx.singleOutputModel();
  w.Out2Freq.setEnabled(secondOutput);
  w.FindFreq2.setEnabled(secondOutput);
  w.NMEA.setEnabled(secondOutput);
  w.Out2power.setEnabled(secondOutput);
}

void focusOut1FreqAtEnd(MainWindow& w) {
  w.Out1Freq.setFocus();
  w.Out1Freq.setCaret(kCaretAfterEnd);
}

void applyShortBlock(WindowContext& ctx, const device::DecodedSettings& s) {
  MainWindow& w = ctx.window;
  w.OUT1EN.setValue(boxValue(s.outputsEnabled));
  // The short block carries whole hertz only.
  w.Out1Freq.setText(std::to_string(static_cast<std::int64_t>(s.out1Frequency)));
  focusOut1FreqAtEnd(w);
}

void applyReceiverOptions(WindowContext& ctx, std::uint8_t mask, std::uint8_t code) {
  MainWindow& w = ctx.window;
  w.GNSS_GPS.setValue(boxValue((mask & kMaskGps) != 0));
  w.GNSS_SBAS.setValue(boxValue((mask & kMaskSbas) != 0));
  w.GNSS_Galileo.setValue(boxValue((mask & kMaskGalileo) != 0));
  w.GNSS_BeiDou.setValue(boxValue((mask & kMaskBeiDou) != 0));
  w.GNSS_GLONASS.setValue(boxValue((mask & kMaskGlonass) != 0));
  fillDynamicModelList(w, code);
  // Kept as read from the device, even where the exclusion rules have changed the boxes.
  ctx.link.gnssMask = mask;
  ctx.link.dynamicModelCode = code;
}

void applyNmea(WindowContext& ctx, std::uint8_t antennaCurrent, bool nmea) {
  MainWindow& w = ctx.window;
  ctx.link.antennaCurrent = antennaCurrent;
  if (nmea) {
    w.NMEA.setValue(1);
    w.PPS.setEnabled(false);
  } else {
    w.NMEA.setValue(0);
  }
}

// Each value change below may raise its box's handler; the order matters.
void applyFullBlock(WindowContext& ctx, const device::DecodedSettings& s) {
  MainWindow& w = ctx.window;
  w.OUT1EN.setValue(boxValue((s.flags & device::kShortOutputsEnabledBit) != 0));
  w.Out1Freq.setText(formatGeneral(s.out1Frequency, ctx.locale));
  focusOut1FreqAtEnd(w);
  if (s.out2Frequency) w.Out2Freq.setText(formatGeneral(*s.out2Frequency, ctx.locale));
  w.FLL.setValue(boxValue(s.fll));
  if (s.out1LowPower) w.Out1power.setValue(boxValue(*s.out1LowPower));
  if (s.out2LowPower) w.Out2power.setValue(boxValue(*s.out2LowPower));
  // Must follow the Out1Freq text: checking PPS may run ppsClick, which replaces the frequency
  // with 1PPS. Going from checked to unchecked may run a whole readDeviceSettings inside this one;
  // that inner load finds PPS already unchecked, so PPS does not start another.
  w.PPS.setValue(boxValue(s.pps));
  // This write decides the final state where it differs from the flag bit used above.
  w.OUT1EN.setValue(boxValue(s.outputsEnabled));
  if (s.gnssMask && s.dynamicModelCode) applyReceiverOptions(ctx, *s.gnssMask, *s.dynamicModelCode);
  if (s.antennaCurrent && s.nmea) applyNmea(ctx, *s.antennaCurrent, *s.nmea);
}

void readSettingsBlock(WindowContext& ctx) {
  std::vector<std::uint8_t> block;
  if (!ctx.protocol.readSettingsBlock(block)) return;
  const auto settings =
      device::decodeSettingsBlock(block, ctx.link.firmwareMajor, ctx.link.firmwareMinor);
  // A failed read or an undecodable block leaves the controls as they are, and the caller carries
  // on with the load.
  if (!settings) return;
  if (settings->format == device::kShortSettingsFormat) applyShortBlock(ctx, *settings);
  if (settings->format == device::kFullSettingsFormat) applyFullBlock(ctx, *settings);
}

}  // namespace

std::string firmwareVersionText(int major, int minor) {
  char buffer[16];
  // Minor 26 gives 1.1A. The 0xFF mask holds the minor to two digits, so even the longest int
  // fits: 11 characters, a dot, two digits and the terminator take 15 of the 16 bytes.
  std::snprintf(buffer, sizeof buffer, "%d.%02X", major, static_cast<unsigned>(minor) & 0xFFu);
  return buffer;
}

void readDeviceSettings(WindowContext& ctx) {
  device::DeviceLinkState& link = ctx.link;
  link.settingsLoaded = false;
  clearIdentityAndOutputs(ctx.window);
  // With the disabled state applied here, the enabling call near the end is a change of state and
  // takes effect; the early returns leave the controls disabled.
  enableControls(ctx, false, SerialNumberView::Keep);
  if (!link.deviceFound) return;

  readIdentity(ctx);
  if (link.firmwareMajor > kNewestSupportedMajor) {
    showUnsupportedFirmware(ctx);
    // settingsLoaded stays false, so the command gate remains closed though the device is open.
    return;
  }
  enableOutputControls(ctx);
  link.antennaCurrent = -1;
  ctx.pauser.pause(kSettingsLoadPauseMs);
  readSettingsBlock(ctx);

  link.settingsLoaded = true;
  gnss::subscribeNavigationMessages(ctx.protocol, link, gnss::subscriptionRate(link));
  ctx.chart.resetBars();
  enableControls(ctx, true);
  // Runs after enableControls, whose rules could otherwise enable a box the exclusion has
  // disabled, and after settingsLoaded is set, so a box unchecked here sends the reduced mask.
  if (link.receiverOptionsFirmware()) applyGnssExclusionAfterLoad(ctx);
}

}  // namespace gpsdo::ui
