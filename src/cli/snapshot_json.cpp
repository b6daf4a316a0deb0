// SPDX-License-Identifier: BSD-3-Clause
#include "cli/snapshot_json.h"

#include <QJsonArray>
#include <QString>

namespace gpsdo::cli {
namespace {

// Turns device readings into Qt JSON objects: small helpers map single values, and the exported
// functions assemble them into objects. snapshotJson nests the results of settingsJson and
// liveJson, which can also be called alone. An absent optional keeps its key and gets an explicit
// null, so a reader can rely on the key being there. The exception is a disconnected snapshot,
// which ends after its serial number and connected flag.
QString text(const std::string& value) {
  return QString::fromStdString(value);
}

// T picks the branch at compile time and if constexpr discards the others, so only types that
// reach the last branch must convert to QJsonValue directly.
template <typename T>
QJsonValue orNull(const std::optional<T>& value) {
  // Tests presence, not the value: an optional holding false or 0 is written as false or 0, and
  // null means no reading.
  if (!value) return QJsonValue(QJsonValue::Null);
  if constexpr (std::is_same_v<T, std::string>) {
    return text(*value);
  } else if constexpr (std::is_same_v<T, std::uint8_t>) {
    return QJsonValue(static_cast<int>(*value));
  } else {
    return QJsonValue(*value);
  }
}

QJsonValue frequencyJson(const std::optional<FrequencyReading>& reading) {
  if (!reading) return QJsonValue(QJsonValue::Null);
  return QJsonObject{{"shown", text(reading->shown)},
                     {"exact", orNull(reading->exact)},
                     {"difference", orNull(reading->difference)}};
}

// An absent list gives null but a present, empty one gives [], so the two stay distinct.
QJsonValue namesJson(const std::optional<std::vector<std::string>>& names) {
  if (!names) return QJsonValue(QJsonValue::Null);
  QJsonArray array;
  for (const std::string& name : *names) array.append(text(name));
  return array;
}

}  // namespace

QJsonObject listedDeviceJson(const ListedDevice& device) {
  return {{"serial", text(device.serialNumber)},
          {"model", text(device.model)},
          {"firmware", text(device.firmware)},
          {"path", text(device.path)}};
}

QJsonObject settingsJson(const SettingsReading& s) {
  // QJsonObject keeps its keys sorted, so the order of this list does not show in the output.
  return {{"out1", frequencyJson(s.out1)},
          {"out2", frequencyJson(s.out2)},
          {"outputs", orNull(s.outputs)},
          {"pps", orNull(s.pps)},
          {"nmea", orNull(s.nmea)},
          {"fll", orNull(s.fll)},
          {"out1-low-power", orNull(s.out1LowPower)},
          {"out2-low-power", orNull(s.out2LowPower)},
          {"gnss", namesJson(s.gnss)},
          {"gnss-mask", orNull(s.gnssMask)},
          {"dynmodel", orNull(s.dynmodel)},
          {"dynmodel-code", orNull(s.dynamicModelCode)},
          {"antenna-current", orNull(s.antennaCurrent)}};
}

QJsonObject liveJson(const LiveReading& live) {
  return {{"status", text(live.status)},           {"antenna-ok", orNull(live.antennaOk)},
          {"signal-ok", orNull(live.signalOk)},    {"utc", orNull(live.utc)},
          {"fix-type", orNull(live.fixType)},      {"latitude", orNull(live.latitude)},
          {"longitude", orNull(live.longitude)},   {"altitude", orNull(live.altitude)},
          {"satellites", orNull(live.satellites)}, {"average-cno", orNull(live.averageCno)},
          {"clock-drift", orNull(live.clockDrift)}};
}

QJsonObject snapshotJson(const DeviceSnapshot& snapshot) {
  QJsonObject object{{"serial", text(snapshot.serialNumber)}, {"connected", snapshot.connected}};
  if (!snapshot.connected) return object;
  object.insert("path", text(snapshot.path));
  object.insert("model", text(snapshot.model));
  object.insert("manufacturer", text(snapshot.manufacturer));
  object.insert("product", text(snapshot.product));
  object.insert("firmware", text(snapshot.firmware));
  // settings and live are tested separately, so either can be null while the other is filled.
  object.insert("settings", snapshot.settings ? QJsonValue(settingsJson(*snapshot.settings))
                                              : QJsonValue(QJsonValue::Null));
  object.insert(
      "live", snapshot.live ? QJsonValue(liveJson(*snapshot.live)) : QJsonValue(QJsonValue::Null));
  return object;
}

}  // namespace gpsdo::cli
