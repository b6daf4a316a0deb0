// SPDX-License-Identifier: BSD-3-Clause
#include "diag/diagnostics_address.h"

#include <cstdio>

namespace gpsdo::diag {
namespace {

constexpr std::string_view kPagePath = "diagnostics/5820/diag.php";
constexpr std::string_view kReportVersion = "1.09";
constexpr int kPositionDecimals = 2;
constexpr int kAltitudeDecimals = 0;
constexpr int kSupportedMajor = 1;
constexpr int kReceiverOptionsMinor = 7;
constexpr int kNmeaMinor = 8;

bool firmwareAtLeast(const DiagnosticsValues& values, int minor) {
  return values.firmwareMajor == kSupportedMajor && values.firmwareMinor >= minor;
}

std::string hexUpper(std::uint8_t value) {
  char buffer[4];
  std::snprintf(buffer, sizeof buffer, "%X", static_cast<unsigned>(value));
  return buffer;
}

// Empty while unset: see the header.
std::string degreesText(const std::optional<double>& degrees, const ui::NumberLocale& locale) {
  return degrees ? ui::formatFixed(*degrees, kPositionDecimals, locale) : std::string();
}

// The key as it stands, the value encoded so that it can neither end its pair nor add keys.
void appendPair(std::string& address, std::string_view key, std::string_view value) {
  address += key;
  address += percentEncode(value);
}

void appendDeviceAndComputerPairs(std::string& address, const DiagnosticsValues& values,
                                  const ui::NumberLocale& locale) {
  appendPair(address, "?v=", kReportVersion);
  appendPair(address, "&sn=", values.serialNumber);
  appendPair(address, "&lat=", degreesText(values.latitude, locale));
  appendPair(address, "&lon=", degreesText(values.longitude, locale));
  appendPair(address, "&alt=", ui::formatFixed(values.altitude, kAltitudeDecimals, locale));
  appendPair(address, "&fw=", values.firmwareVersionText);
  appendPair(address, "&sat=", std::to_string(values.satelliteCount));
  appendPair(address, "&cno=", std::to_string(values.averageCno));
  appendPair(address, "&f1out=", values.out1Text);
  appendPair(address, "&f2out=", values.out2Text);
  appendPair(address, "&flags=", hexUpper(values.statusFlags));
  appendPair(address, "&fll=", std::to_string(values.fll));
  appendPair(address, "&tcxo=", std::to_string(values.clockDrift));
  appendPair(address, "&os=", values.osText);
}

// Older firmware knows neither the receiver options nor the antenna current.
void appendFirmwareDependentPairs(std::string& address, const DiagnosticsValues& values) {
  if (firmwareAtLeast(values, kReceiverOptionsMinor)) {
    appendPair(address, "&gnss=", std::to_string(values.gnssMask));
    appendPair(address, "&dynmodel=", std::to_string(values.dynamicModelCode));
  }
  if (firmwareAtLeast(values, kNmeaMinor)) {
    appendPair(address, "&Iant=", std::to_string(values.antennaCurrent));
    appendPair(address, "&nmea=", std::to_string(values.nmea));
  }
}

}  // namespace

std::string diagnosticsAddress(std::string_view makerSite, const DiagnosticsValues& values,
                               const ui::NumberLocale& locale) {
  std::string address(makerSite);
  address += kPagePath;
  appendDeviceAndComputerPairs(address, values, locale);
  appendFirmwareDependentPairs(address, values);
  return address;
}

}  // namespace gpsdo::diag
