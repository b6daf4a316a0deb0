// SPDX-License-Identifier: BSD-3-Clause
#include "ui/receiver_option_handlers.h"

namespace gpsdo::ui {
namespace {

// Keeps the satellite-system boxes to a permitted combination and passes their mask and the
// dynamic model to the receiver. Click handlers adjust the boxes first, then send; an uncheck made
// by a rule runs that box's own handler, so calls nest and the mask can go out more than once for
// one click. While the command gate is closed the rules act on the boxes alone.
constexpr int kPortableIndex = 1;
constexpr int kAirborneIndex = 2;

bool anyOfFirstGroupChecked(const MainWindow& w) {
  return w.GNSS_GPS.value() + w.GNSS_SBAS.value() + w.GNSS_Galileo.value() > 0;
}

// Each box is unchecked before it is disabled; an uncheck runs that box's handler first.
void uncheckAndDisable(CheckBox& box) {
  box.setValue(0);
  box.setEnabled(false);
}

// Both callers get here with these three boxes already unchecked, so what changes is that they
// can't be clicked while BeiDou and GLONASS are both in use.
void uncheckAndDisableFirstGroup(MainWindow& w) {
  w.GNSS_GPS.setValue(0);
  w.GNSS_SBAS.setValue(0);
  w.GNSS_Galileo.setValue(0);
  w.GNSS_GPS.setEnabled(false);
  w.GNSS_SBAS.setEnabled(false);
  w.GNSS_Galileo.setEnabled(false);
}

void enableFirstGroup(MainWindow& w) {
  w.GNSS_GPS.setEnabled(true);
  w.GNSS_SBAS.setEnabled(true);
  w.GNSS_Galileo.setEnabled(true);
}

// BeiDou and GLONASS exclude each other while the first group is in use.
void excludeWithFirstGroup(MainWindow& w) {
  // GLONASS wins when both are checked: 0x49 (GPS, BeiDou, GLONASS) becomes 0x41, and the next
  // test finds BeiDou unchecked.
  if (w.GNSS_GLONASS.checked()) uncheckAndDisable(w.GNSS_BeiDou);
  if (w.GNSS_BeiDou.checked()) uncheckAndDisable(w.GNSS_GLONASS);
}

// The rule shared by the BeiDou and GLONASS boxes; `other` is the one not clicked.
void singleSystemRule(MainWindow& w, CheckBox& clicked, CheckBox& other) {
  if (clicked.checked()) {
    // Has to come first: clicking GLONASS with GPS and BeiDou checked drops BeiDou here, so the
    // next line does nothing and GPS stays.
    if (anyOfFirstGroupChecked(w)) uncheckAndDisable(other);
    if (other.checked()) uncheckAndDisableFirstGroup(w);
    return;
  }
  enableFirstGroup(w);
  other.setEnabled(true);
}

}  // namespace

bool isAllowedGnssMask(std::uint8_t mask) {
  const bool firstGroup = (mask & (kMaskGps | kMaskSbas | kMaskGalileo)) != 0;
  const bool beiDou = (mask & kMaskBeiDou) != 0;
  const bool glonass = (mask & kMaskGlonass) != 0;
  return !(firstGroup && beiDou && glonass);
}

std::uint8_t gnssMaskOfBoxes(const MainWindow& w) {
  // Needs box values of 0 or 1. The bits differ, so the sum equals their OR: GPS, Galileo and
  // GLONASS give 0x01 + 0x04 + 0x40 = 0x45.
  return static_cast<std::uint8_t>(w.GNSS_GPS.value() * kMaskGps + w.GNSS_SBAS.value() * kMaskSbas +
                                   w.GNSS_Galileo.value() * kMaskGalileo +
                                   w.GNSS_BeiDou.value() * kMaskBeiDou +
                                   w.GNSS_GLONASS.value() * kMaskGlonass);
}

void gnssFirstGroupClick(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  if (anyOfFirstGroupChecked(w)) {
    excludeWithFirstGroup(w);
  } else {
    w.GNSS_BeiDou.setEnabled(true);
    w.GNSS_GLONASS.setEnabled(true);
  }
  sendGnssMask(ctx);
}

void gnssBeiDouClick(WindowContext& ctx) {
  singleSystemRule(ctx.window, ctx.window.GNSS_BeiDou, ctx.window.GNSS_GLONASS);
  sendGnssMask(ctx);
}

void gnssGlonassClick(WindowContext& ctx) {
  singleSystemRule(ctx.window, ctx.window.GNSS_GLONASS, ctx.window.GNSS_BeiDou);
  sendGnssMask(ctx);
}

void sendGnssMask(WindowContext& ctx) {
  if (!ctx.commandGateOpen()) return;
  const std::uint8_t mask = gnssMaskOfBoxes(ctx.window);
  ctx.link.gnssMask = mask;
  ctx.protocol.setGnssSystems(mask);
}

void dynmodelClick(WindowContext& ctx) {
  if (!ctx.commandGateOpen()) return;
  // The code is not the list index: entry 1 sends 0, entry 2 sends 8, and any other index sends 2.
  std::uint8_t code = kDynamicModelStationary;
  if (ctx.window.dynmodel.selectedIndex() == kPortableIndex) code = kDynamicModelPortable;
  if (ctx.window.dynmodel.selectedIndex() == kAirborneIndex) code = kDynamicModelAirborne;
  ctx.link.dynamicModelCode = code;
  ctx.protocol.setDynamicModel(code);
}

void applyGnssExclusionAfterLoad(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  if (anyOfFirstGroupChecked(w)) {
    excludeWithFirstGroup(w);
  } else if (w.GNSS_GLONASS.checked() && w.GNSS_BeiDou.checked()) {
    uncheckAndDisableFirstGroup(w);
  }
}

void fillDynamicModelList(MainWindow& w, std::uint8_t code) {
  w.dynmodel.clear();
  w.dynmodel.addItem("Stationary");
  w.dynmodel.addItem("Portable");
  w.dynmodel.addItem("Airborne");
  // A code matching no entry, such as 3, is shown as Stationary.
  int index = kStationaryIndex;
  if (code == kDynamicModelPortable) index = kPortableIndex;
  if (code == kDynamicModelAirborne) index = kAirborneIndex;
  w.dynmodel.setSelectedIndex(index);
}

}  // namespace gpsdo::ui
