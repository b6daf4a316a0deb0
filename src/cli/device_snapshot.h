// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What one device shows: identity, the settings as the window loaded them
// (with the exact frequencies behind the shown ones) and the live state of
// the input reports. Absent optionals are what the model or firmware lacks.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "device/feature_protocol.h"

namespace gpsdo::cli {

class DeviceSession;

struct FrequencyReading {
  std::string shown;                      // as the window shows it: "10.1", "1PPS", "NMEA"
  std::optional<std::string> exact;       // what the device's words produce, exactly
  std::optional<std::string> difference;  // exact − shown, when shown is a number
  std::optional<std::string> shortest;    // the shortest text that sets the same words
  std::optional<device::FrequencyWords> words;
};

struct SettingsReading {
  std::optional<FrequencyReading> out1;
  std::optional<FrequencyReading> out2;  // dual-output model
  std::optional<bool> outputs;           // absent when the settings block could not be read
  // Absent from here on when the device answered with the short settings block.
  std::optional<bool> pps;   // dual-output model
  std::optional<bool> nmea;  // NMEA firmware, dual-output model
  std::optional<bool> fll;
  std::optional<bool> out1LowPower;              // low-power firmware, OUT1 a frequency
  std::optional<bool> out2LowPower;              // low-power firmware, dual-output model
  std::optional<std::vector<std::string>> gnss;  // receiver-options firmware, as the boxes show
  std::optional<std::string> dynmodel;           // receiver-options firmware, as the list shows
  // What the device holds, which the boxes and the list may show otherwise
  // (the exclusion unticks a system; any code but 0 and 8 shows as Stationary).
  std::optional<std::uint8_t> gnssMask;
  std::optional<std::uint8_t> dynamicModelCode;
  std::optional<int> antennaCurrent;  // NMEA firmware
};

struct LiveReading {
  std::string status;  // the Status line: "GPS signal OK", "No GPS signal", ...
  // Unknown until the first input report brings the status byte.
  std::optional<bool> antennaOk;
  std::optional<bool> signalOk;
  std::optional<std::string> utc;  // ISO 8601, when the receiver's time is valid
  std::optional<int> fixType;      // of the last NAV-PVT
  // Only while the last NAV-PVT has a 2D or 3D fix.
  std::optional<double> latitude, longitude, altitude;
  // Unknown until the first NAV-SAT; no average without a satellite.
  std::optional<int> satellites;
  std::optional<int> averageCno;           // dB-Hz
  std::optional<std::int32_t> clockDrift;  // ns/s, unknown until the first NAV-CLOCK
};

struct DeviceSnapshot {
  std::string serialNumber;
  bool connected = false;
  std::string path, model, manufacturer, product, firmware;
  std::optional<SettingsReading> settings;  // absent until loaded
  std::optional<LiveReading> live;          // absent while not connected
};

// Reads the device's settings block once more for the exact frequency words.
DeviceSnapshot takeSnapshot(DeviceSession& session);

// The device's settings block, read and decoded as the window does.
std::optional<device::DecodedSettings> readSettings(DeviceSession& session);

std::string lowerCase(std::string text);

// The names of the satellite systems of a mask, in mask bit order; and back.
std::vector<std::string> gnssNames(std::uint8_t mask);
std::optional<std::uint8_t> gnssMaskOf(const std::vector<std::string>& names);
// "0x49".
std::string gnssMaskText(std::uint8_t mask);

// "stationary", "portable", "airborne" ↔ the receiver's dynamic-model code.
std::optional<std::uint8_t> dynamicModelCodeOf(const std::string& name);
std::optional<std::string> dynamicModelNameOf(std::uint8_t code);

}  // namespace gpsdo::cli
