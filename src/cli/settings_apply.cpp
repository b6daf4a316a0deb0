// SPDX-License-Identifier: BSD-3-Clause
#include "cli/settings_apply.h"

#include <array>
#include <functional>

#include "cli/device_snapshot.h"
#include "device/exact_frequency.h"
#include "ui/receiver_option_handlers.h"

namespace gpsdo::cli {
namespace {

constexpr int kReadBackAttempts = 3;
constexpr int kReadBackRetryMs = 100;

std::optional<Refusal> disabledNow(const std::string& key) {
  return Refusal{ExitCode::Failure, key + ": the window keeps this control disabled now"};
}

// Clicks the box when it does not show the value yet.
std::optional<Refusal> setBox(ui::CheckBox& box, const std::optional<bool>& wanted,
                              const std::string& key) {
  if (!wanted || box.checked() == *wanted) return std::nullopt;
  if (!box.enabled()) return disabledNow(key);
  box.userClick();
  return std::nullopt;
}

std::optional<Refusal> setFrequency(ui::TextBox& field, ui::Button& set,
                                    const std::optional<std::string>& text,
                                    const std::string& key) {
  if (!text) return std::nullopt;
  if (!field.enabled() || !set.enabled()) return disabledNow(key);
  field.userEdited(*text);
  set.userClick();
  return std::nullopt;
}

std::array<std::pair<ui::CheckBox*, std::uint8_t>, 5> gnssBoxes(ui::MainWindow& w) {
  return {{{&w.GNSS_GPS, ui::kMaskGps},
           {&w.GNSS_SBAS, ui::kMaskSbas},
           {&w.GNSS_Galileo, ui::kMaskGalileo},
           {&w.GNSS_BeiDou, ui::kMaskBeiDou},
           {&w.GNSS_GLONASS, ui::kMaskGlonass}}};
}

// A box that can be ticked now without the exclusion unticking another.
bool canAdd(const ui::MainWindow& w, const ui::CheckBox& box, std::uint8_t bit) {
  return !box.checked() && box.enabled() && ui::isAllowedGnssMask(ui::gnssMaskOfBoxes(w) | bit);
}

// The boxes show the mask asked, but the device holds another (bits no box
// shows, or systems that the exclusion unchecked when the settings were
// loaded): a box clicked and clicked back sends the boxes' mask through the
// handlers. Ticking one for a moment adds a system; only where none can be
// added is one dropped for a moment, SBAS first, since it only augments.
std::optional<Refusal> resendGnss(ui::MainWindow& w) {
  for (auto [box, bit] : gnssBoxes(w)) {
    if (!canAdd(w, *box, bit)) continue;
    box->userClick();
    box->userClick();
    return std::nullopt;
  }
  for (ui::CheckBox* box :
       {&w.GNSS_SBAS, &w.GNSS_Galileo, &w.GNSS_GPS, &w.GNSS_BeiDou, &w.GNSS_GLONASS}) {
    if (!box->checked() || !box->enabled()) continue;
    box->userClick();
    box->userClick();
    return std::nullopt;
  }
  return disabledNow("gnss");
}

// No system that is held and asked is dropped on the way: the systems that
// can be added are ticked first, then those not asked unticked (which frees
// the boxes that the exclusion disabled), then the rest ticked.
std::optional<Refusal> setGnss(ui::MainWindow& w, const device::DeviceLinkState& link,
                               const std::optional<std::uint8_t>& mask) {
  if (!mask) return std::nullopt;
  for (auto [box, bit] : gnssBoxes(w)) {
    if ((*mask & bit) != 0 && canAdd(w, *box, bit)) box->userClick();
  }
  for (const bool wantedOn : {false, true}) {
    for (auto [box, bit] : gnssBoxes(w)) {
      const bool on = (*mask & bit) != 0;
      if (on != wantedOn) continue;
      if (auto refusal = setBox(*box, on, "gnss")) return refusal;
    }
  }
  if (ui::gnssMaskOfBoxes(w) == *mask && link.gnssMask != *mask) {
    if (auto refusal = resendGnss(w)) return refusal;
  }
  if (ui::gnssMaskOfBoxes(w) != *mask) {
    return Refusal{ExitCode::Failure, "gnss: the window's rules would not keep these systems"};
  }
  return std::nullopt;
}

// A code that the list shows as another entry (any but 0 and 8 shows as
// Stationary) is replaced by picking another entry and then the one asked:
// picking the entry already shown sends nothing, and the window has no other
// way to send it.
std::optional<Refusal> setDynamicModel(ui::ComboBox& list, const device::DeviceLinkState& link,
                                       const std::optional<std::string>& name) {
  if (!name) return std::nullopt;
  const std::optional<std::uint8_t> code = dynamicModelCodeOf(name.value());
  for (int i = 0; i < list.count(); ++i) {
    if (code != dynamicModelCodeOf(lowerCase(list.entries()[i]))) continue;
    if (!list.enabled()) return disabledNow("dynmodel");
    if (list.selectedIndex() == i && link.dynamicModelCode != code) {
      list.userSelect((i + 1) % list.count());
    }
    list.userSelect(i);
    return std::nullopt;
  }
  return disabledNow("dynmodel");
}

std::string onOff(bool on) {
  return on ? "on" : "off";
}

std::string frequencyText(const std::optional<device::FrequencyWords>& words) {
  return words ? device::exactFrequencyText(*words) + " Hz" : "nothing";
}

class Comparison {
 public:
  explicit Comparison(std::vector<std::string>& missing) : missing_(missing) {}

  void frequency(const char* key, const std::optional<std::string>& asked,
                 const std::optional<device::FrequencyWords>& held) {
    if (!asked || device::encodeFrequency(*asked, '.') == held) return;
    missing_.push_back(std::string(key) + " (asked " + *asked + " Hz, holds " +
                       frequencyText(held) + ")");
  }
  void flag(const char* key, const std::optional<bool>& asked, const std::optional<bool>& held) {
    if (!asked || asked == held) return;
    missing_.push_back(std::string(key) + " (asked " + onOff(*asked) + ", holds " +
                       (held ? onOff(*held) : "nothing") + ")");
  }
  void code(const char* key, const std::optional<std::uint8_t>& asked,
            const std::optional<std::uint8_t>& held) {
    if (!asked || asked == held) return;
    missing_.push_back(std::string(key) + " (asked " + std::to_string(*asked) + ", holds " +
                       (held ? std::to_string(*held) : "nothing") + ")");
  }

 private:
  std::vector<std::string>& missing_;
};

std::vector<std::string> mismatches(const SettingsRequest& r, const device::DecodedSettings& held,
                                    bool singleOutput) {
  std::vector<std::string> missing;
  Comparison compare(missing);
  compare.frequency("out1", r.out1, held.out1Words);
  compare.flag("outputs", r.outputs, held.outputsEnabled);
  // The short block shows nothing else, so nothing else can be checked.
  if (held.format != device::kFullSettingsFormat) return missing;
  compare.frequency("out2", r.out2, held.out2Words);
  compare.flag("pps", r.pps, held.pps);
  compare.flag("nmea", r.nmea, held.nmea);
  compare.flag("fll", r.fll, held.fll);
  compare.flag("out1-low-power", r.out1LowPower, held.out1LowPower);
  compare.flag("out2-low-power", r.out2LowPower, held.out2LowPower);
  if (singleOutput) {  // the one OUT1 setting goes to both outputs
    compare.frequency("out1 (as OUT2)", r.out1, held.out2Words);
    compare.flag("out1-low-power (as OUT2)", r.out1LowPower, held.out2LowPower);
  }
  compare.code("gnss", r.gnssMask, held.gnssMask);
  const auto code = r.dynmodel ? dynamicModelCodeOf(*r.dynmodel) : std::nullopt;
  compare.code("dynmodel", code, held.dynamicModelCode);
  return missing;
}

}  // namespace

DeviceFacts factsOf(const DeviceSession& session) {
  const device::DeviceLinkState& link = session.frm().link();
  const ui::MainWindow& w = session.frm().window();
  return DeviceFacts{link.productId == session.devices().singleOutputProductId,
                     link.firmwareMajor,
                     link.firmwareMinor,
                     link.firmwareVersionText,
                     w.PPS.checked(),
                     w.NMEA.checked()};
}

std::optional<Refusal> applyThroughWindow(DeviceSession& session, const SettingsRequest& r) {
  ui::MainWindow& w = session.window();
  const std::optional<bool> ppsOff = r.pps == false ? r.pps : std::nullopt;
  const std::optional<bool> nmeaOff = r.nmea == false ? r.nmea : std::nullopt;
  const std::optional<bool> ppsOn = r.pps == true ? r.pps : std::nullopt;
  const std::optional<bool> nmeaOn = r.nmea == true ? r.nmea : std::nullopt;
  std::optional<Refusal> refusal;
  const auto step = [&refusal](const std::function<std::optional<Refusal>()>& action) {
    if (!refusal) refusal = action();
  };
  step([&] { return setBox(w.OUT1EN, r.outputs, "outputs"); });
  step([&] { return setBox(w.PPS, ppsOff, "pps"); });
  step([&] { return setBox(w.NMEA, nmeaOff, "nmea"); });
  step([&] { return setFrequency(w.Out1Freq, w.FindFreq, r.out1, "out1"); });
  step([&] { return setFrequency(w.Out2Freq, w.FindFreq2, r.out2, "out2"); });
  step([&] { return setBox(w.FLL, r.fll, "fll"); });
  step([&] { return setBox(w.Out1power, r.out1LowPower, "out1-low-power"); });
  step([&] { return setBox(w.Out2power, r.out2LowPower, "out2-low-power"); });
  step([&] { return setBox(w.PPS, ppsOn, "pps"); });
  step([&] { return setBox(w.NMEA, nmeaOn, "nmea"); });
  const device::DeviceLinkState& link = session.frm().link();
  step([&] { return setGnss(w, link, r.gnssMask); });
  step([&] { return setDynamicModel(w.dynmodel, link, r.dynmodel); });
  return refusal;
}

std::vector<std::string> settingsNotHeld(const Runtime& runtime, DeviceSession& session,
                                         const SettingsRequest& request) {
  std::vector<std::string> missing{"the settings block cannot be read"};
  for (int attempt = 0; attempt < kReadBackAttempts && !missing.empty(); ++attempt) {
    if (attempt > 0) runtime.sleepMs(kReadBackRetryMs);
    session.frm().readDeviceSettings();
    if (!session.loaded()) return {"the device is gone"};
    const auto held = readSettings(session);
    if (held) missing = mismatches(request, *held, factsOf(session).singleOutput);
  }
  return missing;
}

}  // namespace gpsdo::cli
