// SPDX-License-Identifier: BSD-3-Clause
#include "cli/settings_file.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

namespace gpsdo::cli {
namespace {

const QString kFormat = QStringLiteral("gpsdo-settings");

QString text(const std::string& value) {
  return QString::fromStdString(value);
}

void insertFrequency(QJsonObject& settings, const char* key,
                     const std::optional<FrequencyReading>& reading) {
  if (reading && reading->shortest) {
    settings.insert(QString::fromLatin1(key), text(*reading->shortest));
  }
}

void insertFlag(QJsonObject& settings, const char* key, const std::optional<bool>& value) {
  if (value) settings.insert(QString::fromLatin1(key), *value);
}

// What the window holds and the device can take back: no OUT1 frequency while
// OUT1 carries 1PPS or NMEA, nothing the model or firmware lacks.
QJsonObject settingsObject(const SettingsReading& s, bool singleOutput) {
  QJsonObject settings;
  insertFlag(settings, "outputs", s.outputs);
  insertFlag(settings, "fll", s.fll);
  if (!s.pps.value_or(false) && !s.nmea.value_or(false)) insertFrequency(settings, "out1", s.out1);
  if (!singleOutput) {
    insertFrequency(settings, "out2", s.out2);
    insertFlag(settings, "pps", s.pps);
  }
  insertFlag(settings, "nmea", s.nmea);
  insertFlag(settings, "out1-low-power", s.out1LowPower);
  insertFlag(settings, "out2-low-power", s.out2LowPower);
  if (s.gnss) {
    QJsonArray names;
    for (const std::string& name : *s.gnss) names.append(text(name));
    settings.insert("gnss", names);
  }
  if (s.dynmodel) settings.insert("dynmodel", text(*s.dynmodel));
  return settings;
}

std::optional<Refusal> bad(const std::string& message) {
  return Refusal{ExitCode::Usage, "settings file: " + message};
}

std::optional<std::string> itemValue(const QJsonValue& value) {
  if (value.isBool()) return value.toBool() ? "on" : "off";
  if (value.isString()) return value.toString().toStdString();
  if (!value.isArray()) return std::nullopt;
  std::string names;
  for (const QJsonValue& name : value.toArray()) {
    if (!name.isString()) return std::nullopt;
    names += (names.empty() ? "" : ",") + name.toString().toStdString();
  }
  return names.empty() ? "none" : names;
}

}  // namespace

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

std::optional<Refusal> readSettingsFile(const QByteArray& content, SettingsFile& file) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(content, &error);
  if (document.isNull()) return bad("not JSON (" + error.errorString().toStdString() + ")");
  const QJsonObject root = document.object();
  if (root.value("format").toString() != kFormat) return bad("not a gpsdo-settings file");
  const QJsonValue version = root.value("version");
  if (!version.isDouble() || version.toDouble() != kSettingsFileVersion) {
    const std::string shown =
        version.isDouble() ? QString::number(version.toDouble()).toStdString() : "missing";
    return bad("version " + shown + " is not the version this program reads (" +
               std::to_string(kSettingsFileVersion) + ")");
  }
  const QString model = root.value("model").toString();
  if (model != QStringLiteral("dual") && model != QStringLiteral("single")) {
    return bad("model must be dual or single");
  }
  if (!root.value("settings").isObject()) return bad("no settings object");
  file.model = model.toStdString();
  file.items.clear();
  const QJsonObject settings = root.value("settings").toObject();
  const std::vector<std::string>& keys = settingKeys();
  for (auto it = settings.begin(); it != settings.end(); ++it) {
    const std::string key = it.key().toStdString();
    if (std::find(keys.begin(), keys.end(), key) == keys.end()) {
      return bad("unknown setting " + key);
    }
    const auto value = itemValue(it.value());
    if (!value) return bad(key + " has a value of the wrong kind");
    file.items.push_back(key + "=" + *value);
  }
  return std::nullopt;
}

}  // namespace gpsdo::cli
