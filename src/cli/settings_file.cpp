// SPDX-License-Identifier: BSD-3-Clause
#include "cli/settings_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>
#include <algorithm>

#include "cli/json_keys.h"
#include "device/device_link.h"
#include "platform/text/quoted_text.h"
#include "ui/receiver_option_handlers.h"

namespace gpsdo::cli {
namespace {

// Turns a device snapshot into a JSON settings file, and such a file back into KEY=VALUE items. On
// the way out, heldValueWithoutForm has to be asked first; settingsObject then leaves out values
// that were not read. On the way in, readSettingsFile works from the outside inwards: JSON syntax,
// repeated keys, top-level keys, then each setting's name and JSON type. Ranges and combinations
// of values are left to parseSettingsRequest and checkAgainstDevice.
const QString kFormat = QStringLiteral("gpsdo-settings");
constexpr std::uint8_t kNamedSystems =
    ui::kMaskGps | ui::kMaskSbas | ui::kMaskGalileo | ui::kMaskBeiDou | ui::kMaskGlonass;

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

void insertFrequency(QJsonObject& settings, const char* key,
                     const std::optional<FrequencyReading>& reading) {
  if (reading && reading->shortest) {
    settings.insert(QString::fromLatin1(key), text(*reading->shortest));
  }
}

// A flag that was not read gets no key at all. Writing false instead would make a later load
// switch the setting off, while a missing key leaves it out of the request.
void insertFlag(QJsonObject& settings, const char* key, const std::optional<bool>& value) {
  if (value) settings.insert(QString::fromLatin1(key), *value);
}

std::string joinedNames(std::uint8_t mask) {
  std::string names;
  for (const std::string& name : gnssNames(mask)) names += (names.empty() ? "" : ",") + name;
  return names.empty() ? "none" : names;
}

// What the device holds and can take back: no OUT1 frequency while OUT1
// carries 1PPS or NMEA, nothing the model or firmware lacks.
QJsonObject settingsObject(const SettingsReading& s, bool singleOutput) {
  QJsonObject settings;
  insertFlag(settings, "outputs", s.outputs);
  insertFlag(settings, "fll", s.fll);
  // A file with pps or nmea true and an out1 key would be refused on load by out1ModeRules, so the
  // frequency is left out. A mode that was not read counts as off here.
  if (!s.pps.value_or(false) && !s.nmea.value_or(false)) insertFrequency(settings, "out1", s.out1);
  // modelGate refuses both of these keys on a single-output device, whatever their value.
  if (!singleOutput) {
    insertFrequency(settings, "out2", s.out2);
    insertFlag(settings, "pps", s.pps);
  }
  insertFlag(settings, "nmea", s.nmea);
  insertFlag(settings, "out1-low-power", s.out1LowPower);
  insertFlag(settings, "out2-low-power", s.out2LowPower);
  // The test is for a mask that was read, not for one with bits set. With no names the key is
  // still written, as an empty list, which itemValue reads back as none; a missing key would mean
  // that the setting is not to be touched.
  if (s.gnssMask) {
    QJsonArray names;
    for (const std::string& name : gnssNames(*s.gnssMask)) names.append(text(name));
    settings.insert("gnss", names);
  }
  if (s.dynamicModelCode) {
    // The empty fallback is not reached from save, because heldValueWithoutForm has already
    // refused a code without a name.
    settings.insert("dynmodel", text(dynamicModelNameOf(*s.dynamicModelCode).value_or("")));
  }
  return settings;
}

std::optional<Refusal> bad(const std::string& message) {
  return Refusal{ExitCode::Usage, "settings file: " + message};
}

std::optional<Refusal> wrongKind(const std::string& key, const char* expected) {
  return bad(platform::quotedValue(key) + " must be " + expected);
}

enum class Kind { Switch, Text, Names };

// What each key of set takes in a file: the form save writes, and no other.
Kind kindOf(const std::string& key) {
  // Switch is the fallback, so the key must already be known to be one of settingKeys(). A new
  // setting that is not a switch has to be added here, or its file value would have to be true or
  // false.
  if (key == "out1" || key == "out2" || key == "dynmodel") return Kind::Text;
  if (key == "gnss") return Kind::Names;
  return Kind::Switch;
}

std::optional<Refusal> itemValue(const std::string& key, const QJsonValue& value,
                                 std::string& item) {
  switch (kindOf(key)) {
    case Kind::Switch:
      // Stricter than the command line: the string "on" or the number 1, which parseSwitch would
      // take as text, is refused in a file.
      if (!value.isBool()) return wrongKind(key, "true or false");
      item = value.toBool() ? "on" : "off";
      return std::nullopt;
    case Kind::Text:
      if (!value.isString()) return wrongKind(key, "a string");
      item = value.toString().toStdString();
      return std::nullopt;
    case Kind::Names:
      break;
  }
  if (!value.isArray()) return wrongKind(key, "a list of names");
  std::string names;
  for (const QJsonValue& name : value.toArray()) {
    if (!name.isString()) return wrongKind(key, "a list of names");
    // The comma goes in only once there is something before it: ["gps", "beidou"] gives "gps" and
    // then "gps,beidou", the form that splitList takes apart again.
    names += (names.empty() ? "" : ",") + name.toString().toStdString();
  }
  // An empty list needs the word none, because splitList makes one empty name out of empty text,
  // not an empty list.
  item = names.empty() ? "none" : names;
  return std::nullopt;
}

const QStringList& topLevelKeys() {
  static const QStringList keys{"format", "version", "model", "firmware", "serial", "settings"};
  return keys;
}

std::optional<Refusal> checkTopLevel(const QJsonObject& root) {
  for (auto it = root.begin(); it != root.end(); ++it) {
    if (!topLevelKeys().contains(it.key())) {
      return bad("unknown key " + platform::quotedValue(it.key().toStdString()));
    }
  }
  // A missing key or one of another type reads as an empty string, so this one test covers a
  // wrong, an absent and a non-string format. The model test below works the same way.
  if (root.value("format").toString() != kFormat) return bad("not a gpsdo-settings file");
  const QJsonValue version = root.value("version");
  if (!version.isDouble()) return wrongKind("version", "the number 1");
  // Compared as a double, so that 1.0 passes as 1 and 1.5 is refused and shown as it stands, not
  // cut down to 1.
  if (version.toDouble() != kSettingsFileVersion) {
    return bad("version " + QString::number(version.toDouble()).toStdString() +
               " is not the version this program reads (" + std::to_string(kSettingsFileVersion) +
               ")");
  }
  const QString model = root.value("model").toString();
  if (model != QStringLiteral("dual") && model != QStringLiteral("single")) {
    return wrongKind("model", "\"dual\" or \"single\"");
  }
  // Both keys may be absent. They are checked for type only; readSettingsFile does not pass them
  // on.
  for (const char* said : {"firmware", "serial"}) {
    if (root.contains(said) && !root.value(said).isString()) return wrongKind(said, "a string");
  }
  if (!root.value("settings").isObject()) return wrongKind("settings", "an object");
  return std::nullopt;
}

}  // namespace

std::optional<std::string> heldValueWithoutForm(const SettingsReading& s) {
  if (s.gnssMask) {
    const std::uint8_t mask = *s.gnssMask;
    const auto unnamed = static_cast<std::uint8_t>(mask & ~kNamedSystems);
    if (unnamed != 0) {
      return "satellite-system mask " + gnssMaskText(mask) + ", whose bits " +
             gnssMaskText(unnamed) + " name no system";
    }
    // The same test that parseGnss applies, so a mask that would be refused on load is not saved
    // in the first place.
    if (!ui::isAllowedGnssMask(mask)) {
      return "satellite-system mask " + gnssMaskText(mask) + " (" + joinedNames(mask) +
             ": all three groups at once)";
    }
  }
  if (s.dynamicModelCode && !dynamicModelNameOf(*s.dynamicModelCode)) {
    return "dynamic-model code " + std::to_string(*s.dynamicModelCode) +
           ", which is not stationary, portable or airborne";
  }
  return std::nullopt;
}

// The snapshot's settings must be present, since they are dereferenced without a test. QJsonObject
// keeps its keys sorted, so the file shows them in alphabetical order, not in the order listed
// here.
QByteArray settingsFileOf(const DeviceSnapshot& snapshot) {
  const QJsonObject file{
      {"format", kFormat},
      {"version", kSettingsFileVersion},
      {"model", text(snapshot.model)},
      {"firmware", text(snapshot.firmware)},
      {"serial", text(snapshot.serialNumber)},
      {"settings", settingsObject(*snapshot.settings, snapshot.model == "single")}};
  return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

// On a refusal the file may already hold the model and some of the items, so use it only when
// nothing is returned.
std::optional<Refusal> readSettingsFile(const QByteArray& content, SettingsFile& file) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(content, &error);
  if (document.isNull()) return bad("not JSON (" + error.errorString().toStdString() + ")");
  if (!document.isObject()) return bad("not a gpsdo-settings file");
  // The parser keeps one of two equal keys without a word: which one the
  // user meant cannot be known.
  if (const auto twice = repeatedJsonKey(content)) {
    return bad(platform::quotedValue(*twice) + " is given twice");
  }
  const QJsonObject root = document.object();
  if (auto refusal = checkTopLevel(root)) return refusal;
  file.model = root.value("model").toString().toStdString();
  file.items.clear();
  const QJsonObject settings = root.value("settings").toObject();
  const std::vector<std::string>& keys = settingKeys();
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    const std::string key = it.key().toStdString();
    // Checked before itemValue, because kindOf would take an unknown key for a switch and complain
    // about its type instead of its name.
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
      return bad("unknown setting " + platform::quotedValue(key));
    }
    std::string value;
    if (auto refusal = itemValue(key, it.value(), value)) return refusal;
    // For example, "out1": "10000000" becomes out1=10000000, and "fll": true becomes fll=on.
    file.items.push_back(key + "=" + value);
  }
  return std::nullopt;
}

void dropDefaultsTheDeviceLacks(SettingsRequest& request, const DeviceFacts& facts) {
  const int major = facts.firmwareMajor;
  const int minor = facts.firmwareMinor;
  // Comparing the optional with false is true only when it holds false: an absent value stays
  // absent, and a true one stays in the request for firmwareGate to refuse. So nmea off is dropped
  // on firmware without NMEA, while nmea on still ends in a refusal.
  if (request.nmea == false && !device::isNmeaFirmware(major, minor)) request.nmea.reset();
  const bool lowPower = device::isLowPowerFirmware(major, minor);
  if (request.out1LowPower == false && !lowPower) request.out1LowPower.reset();
  if (request.out2LowPower == false && !lowPower) request.out2LowPower.reset();
}

}  // namespace gpsdo::cli
