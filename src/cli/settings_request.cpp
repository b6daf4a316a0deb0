// SPDX-License-Identifier: BSD-3-Clause
#include "cli/settings_request.h"

#include <algorithm>
#include <array>
#include <set>

#include "cli/device_snapshot.h"
#include "cli/frequency_units.h"
#include "device/decimal_number.h"
#include "device/device_link.h"
#include "platform/text/quoted_text.h"
#include "ui/receiver_option_handlers.h"
#include "ui/settings_view.h"

namespace gpsdo::cli {
namespace {

using platform::quotedValue;

// Parses KEY=VALUE items into a SettingsRequest and checks that request against a device's facts;
// nothing here sends anything to a device. The work has two stages, in this order:
// parseSettingsRequest judges each item by itself and needs no device, then checkAgainstDevice
// applies the model and firmware gates and the rules for what OUT1 carries. Request fields are
// optionals, and an empty one means that the setting was not asked for, which both stages keep
// apart from a value of off. The first refusal ends the work: malformed or contradictory requests
// give Usage, and settings the device lacks give NotSupported.
std::optional<Refusal> usage(const std::string& message) {
  return Refusal{ExitCode::Usage, message};
}

// Matches lower-case text only, so the caller folds the case first. Empty means neither on nor
// off.
std::optional<bool> parseSwitch(const std::string& value) {
  static const std::array<const char*, 4> on{"on", "true", "1", "yes"};
  static const std::array<const char*, 4> off{"off", "false", "0", "no"};
  if (std::find(on.begin(), on.end(), value) != on.end()) return true;
  if (std::find(off.begin(), off.end(), value) != off.end()) return false;
  return std::nullopt;
}

// Empty pieces are kept, so that a stray comma is not silently dropped: "gps," gives "gps" and an
// empty name. The loop runs while start is at most the size, which is what yields that last piece.
std::vector<std::string> splitList(const std::string& value) {
  std::vector<std::string> names;
  std::size_t start = 0;
  while (start <= value.size()) {
    // Without the min, a missing comma would leave npos here, and npos + 1 wraps to 0, so the loop
    // would start over for ever. For "gps,sbas" the commas are taken at 3 and then at 8, the size,
    // and start becomes 9, which ends it.
    const std::size_t comma = std::min(value.find(',', start), value.size());
    names.push_back(value.substr(start, comma - start));
    start = comma + 1;
  }
  return names;
}

std::optional<Refusal> parseGnss(const std::string& value, SettingsRequest& request) {
  const std::string folded = lowerCase(value);
  const std::vector<std::string> names =
      folded == "none" ? std::vector<std::string>{} : splitList(folded);
  const auto mask = gnssMaskOf(names);
  // Tests whether there is a mask, not whether it has bits set, so a mask of zero is not an error.
  if (!mask) {
    return usage("gnss: " + quotedValue(value) +
                 " is not a list of gps, sbas, galileo, beidou and glonass (or none)");
  }
  if (!ui::isAllowedGnssMask(*mask)) {
    return usage(
        "gnss: GPS/SBAS/Galileo, BeiDou and GLONASS cannot all be on; choose at most "
        "two of these three groups");
  }
  request.gnssMask = mask;
  return std::nullopt;
}

// The field gets the text in hertz that hertzText returns, not the text as typed, and is left
// alone on a refusal. Keeping text avoids rounding through a floating-point number at this point.
std::optional<Refusal> parseFrequency(const std::string& key, const std::string& value,
                                      std::optional<std::string>& field) {
  const std::optional<std::string> hertz = hertzText(value);
  if (!hertz) {
    return usage(key + ": " + quotedValue(value) + " is not a frequency; give " + kFrequencyForms);
  }
  if (!device::isAcceptableFrequency(*hertz, '.')) {
    return usage(key + ": " + quotedValue(value) +
                 " is not a frequency in hertz from 0.9 up to, not including, 1600000001");
  }
  field = hertz;
  return std::nullopt;
}

std::optional<Refusal> parseSwitchItem(const std::string& key, const std::string& value,
                                       std::optional<bool>& field) {
  field = parseSwitch(lowerCase(value));
  if (!field) return usage(key + ": " + quotedValue(value) + " is not on or off");
  return std::nullopt;
}

// Keys must match exactly, in lower case, while switch, gnss and dynmodel values are folded first.
// A new key also belongs in settingKeys(), or a settings file holding it is refused, and in
// empty(), or a request for it alone counts as nothing to set.
std::optional<Refusal> parseItem(const std::string& key, const std::string& value,
                                 SettingsRequest& r) {
  if (key == "out1") return parseFrequency(key, value, r.out1);
  if (key == "out2") return parseFrequency(key, value, r.out2);
  if (key == "outputs") return parseSwitchItem(key, value, r.outputs);
  if (key == "pps") return parseSwitchItem(key, value, r.pps);
  if (key == "nmea") return parseSwitchItem(key, value, r.nmea);
  if (key == "fll") return parseSwitchItem(key, value, r.fll);
  if (key == "out1-low-power") return parseSwitchItem(key, value, r.out1LowPower);
  if (key == "out2-low-power") return parseSwitchItem(key, value, r.out2LowPower);
  if (key == "gnss") return parseGnss(value, r);
  if (key == "dynmodel") {
    if (!dynamicModelCodeOf(lowerCase(value))) {
      return usage("dynmodel: " + quotedValue(value) + " is not stationary, portable or airborne");
    }
    r.dynmodel = lowerCase(value);
    return std::nullopt;
  }
  return usage("unknown setting " + quotedValue(key) + " (see gpsdo-cli set --help)");
}

// What counts is that the key was given, not its value: nmea=off is refused too when the firmware
// lacks NMEA. The minor number only goes into the message and passes alone decides, so the two
// have to be kept in step by the caller.
std::optional<Refusal> firmwareGate(const char* key, bool asked, bool passes, int minor,
                                    const DeviceFacts& facts) {
  if (!asked || passes) return std::nullopt;
  return Refusal{ExitCode::NotSupported,
                 std::string(key) + ": needs firmware " + ui::firmwareVersionText(1, minor) +
                     " or later (this device has " + facts.firmwareText + ")"};
}

std::optional<Refusal> modelGate(const char* key, bool asked, const DeviceFacts& facts,
                                 const char* what) {
  if (!asked || !facts.singleOutput) return std::nullopt;
  return Refusal{ExitCode::NotSupported,
                 std::string(key) + ": the single-output model has no " + what};
}

std::optional<Refusal> modelAndFirmwareGates(const SettingsRequest& r, const DeviceFacts& f) {
  const int major = f.firmwareMajor;
  const int minor = f.firmwareMinor;
  std::optional<Refusal> refusal;
  // Keeps the earliest refusal and ignores later ones, so the order of the calls below decides
  // which message is shown. With the model gates first, nmea on a single-output device is refused
  // for its model even when the firmware is too old as well.
  const auto first = [&refusal](std::optional<Refusal> next) {
    if (!refusal) refusal = std::move(next);
  };
  first(modelGate("out2", r.out2.has_value(), f, "OUT2 (out1 sets both)"));
  first(modelGate("pps", r.pps.has_value(), f, "1PPS output"));
  first(modelGate("nmea", r.nmea.has_value(), f, "NMEA output"));
  first(modelGate("out2-low-power", r.out2LowPower.has_value(), f,
                  "OUT2 (out1-low-power sets both)"));
  first(firmwareGate("nmea", r.nmea.has_value(), device::isNmeaFirmware(major, minor), 8, f));
  const bool lowPower = device::isLowPowerFirmware(major, minor);
  first(firmwareGate("out1-low-power", r.out1LowPower.has_value(), lowPower, 3, f));
  first(firmwareGate("out2-low-power", r.out2LowPower.has_value(), lowPower, 3, f));
  const bool receiverOptions = device::isReceiverOptionsFirmware(major, minor);
  first(firmwareGate("gnss", r.gnssMask.has_value(), receiverOptions, 7, f));
  first(firmwareGate("dynmodel", r.dynmodel.has_value(), receiverOptions, 7, f));
  return refusal;
}

// OUT1 carries 1PPS or NMEA instead of a frequency: its frequency and low power are not settable.
std::optional<Refusal> out1ModeRules(const SettingsRequest& r, const DeviceFacts& f) {
  // The rules look at the state that would result: the requested value where there is one,
  // otherwise what the device has now. With 1PPS on, nmea=on alone is refused, while pps=off
  // together with nmea=on passes, and so does pps=off with an out1 frequency.
  const bool pps = r.pps.value_or(f.pps);
  const bool nmea = r.nmea.value_or(f.nmea);
  if (pps && nmea) return usage("pps and nmea: OUT1 carries either 1PPS or NMEA, not both");
  // Means something only when one of the two modes is on; with both off it reads NMEA, but no
  // message uses it.
  const char* mode = pps ? "1PPS" : "NMEA";
  if ((pps || nmea) && r.out1) {
    return usage(std::string("out1: OUT1 carries ") + mode + ", so it has no frequency to set");
  }
  // Only a request for low power conflicts. Off agrees with full power and has to pass, since a
  // file saved while OUT1 carries 1PPS can hold out1-low-power as false.
  if ((pps || nmea) && r.out1LowPower.value_or(false)) {
    return usage(std::string("out1-low-power: OUT1 carries ") + mode + " at full power");
  }
  return std::nullopt;
}

}  // namespace

bool SettingsRequest::empty() const {
  return !out1 && !out2 && !outputs && !pps && !nmea && !fll && !out1LowPower && !out2LowPower &&
         !gnssMask && !dynmodel;
}

// The order matters beyond this list, as settings are applied in it: pps and nmea stand before
// out1, so a mode can be switched off before OUT1 is given a frequency. readSettingsFile also uses
// the list to tell known keys from unknown ones.
const std::vector<std::string>& settingKeys() {
  static const std::vector<std::string> keys{
      "outputs",        "pps",  "nmea",    "out1", "out2", "fll", "out1-low-power",
      "out2-low-power", "gnss", "dynmodel"};
  return keys;
}

// Fields already set in the request are not cleared, and repeats are noticed only within one call,
// so pass a fresh request.
std::optional<Refusal> parseSettingsRequest(const std::vector<std::string>& items,
                                            SettingsRequest& request) {
  std::set<std::string> seen;
  for (const std::string& item : items) {
    // Splits at the first equals sign; any later one stays in the value.
    const std::size_t equals = item.find('=');
    if (equals == std::string::npos) return usage(quotedValue(item) + " is not KEY=VALUE");
    const std::string key = item.substr(0, equals);
    // A repeated key is refused even when both values are the same.
    if (!seen.insert(key).second) return usage(quotedValue(key) + " is given twice");
    if (auto refusal = parseItem(key, item.substr(equals + 1), request)) return refusal;
  }
  if (request.empty()) return usage("nothing to set (see gpsdo-cli set --help)");
  return std::nullopt;
}

// The gates come first, so a request that breaks both kinds of rule is reported as NotSupported,
// not as Usage.
std::optional<Refusal> checkAgainstDevice(const SettingsRequest& request,
                                          const DeviceFacts& facts) {
  if (auto refusal = modelAndFirmwareGates(request, facts)) return refusal;
  return out1ModeRules(request, facts);
}

}  // namespace gpsdo::cli
