// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The diagnostics page address: the device's and the computer's state as
// percent-encoded query values.
//
// Before any position was received "lat" and "lon" go in empty ("&lat=&lon="):
// 0.00 would be a real place, and an empty value lets the page say "no position".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "ui/model/display_format.h"

namespace gpsdo::diag {

// The values of the report, read at the moment of the click.
struct DiagnosticsValues {
  std::string serialNumber;
  std::optional<double> latitude;  // unset before any position was received
  std::optional<double> longitude;
  double altitude = 0;
  std::string firmwareVersionText;
  std::int16_t firmwareMajor = 0;
  std::int16_t firmwareMinor = 0;
  int satelliteCount = 0;
  int averageCno = 0;
  std::string out1Text;
  std::string out2Text;
  std::uint8_t statusFlags = 0;
  int fll = 0;
  std::int32_t clockDrift = 0;
  std::string osText;
  std::uint8_t gnssMask = 0;
  std::uint8_t dynamicModelCode = 0;
  std::int16_t antennaCurrent = -1;
  int nmea = 0;
};

// Letters, digits and "-", ".", "_", "~" kept; every other byte as %XX (upper case).
std::string percentEncode(std::string_view value);

// makerSite ends with "/".
std::string diagnosticsAddress(std::string_view makerSite, const DiagnosticsValues& values,
                               const ui::NumberLocale& locale);

}  // namespace gpsdo::diag
