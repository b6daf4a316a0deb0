// SPDX-License-Identifier: BSD-3-Clause
#include "qt/accessible_names.h"

#include <array>

namespace gpsdo::qt {
namespace {

// clang-format off
constexpr std::array kTexts{
    // Value labels: named by the caption beside them. The captions UTC and GPS
    // position do what their values do, so only the values are tab stops.
    AccessibleText{"lblProduct", "Device", "Product name of the open device"},
    AccessibleText{"lblManuf", "Manufacturer", ""},
    AccessibleText{"SerNo", "Serial number", "Choose the device to open"},
    AccessibleText{"lblSerialNumber", "Serial number", ""},
    AccessibleText{"lblVersion", "Firmware", "Firmware version of the open device"},
    AccessibleText{"UTC", "UTC", "Press to set the computer clock from GPS time", true, true},
    AccessibleText{"Label13", "UTC", "Press to set the computer clock from GPS time", true},
    AccessibleText{"GPSposition", "GPS position", "Latitude, longitude and altitude; press to open in a map", true, true},
    AccessibleText{"Label12", "GPS position", "Press to open the position in a map", true},
    AccessibleText{"Status", "Status", "Lock and antenna status"},
    AccessibleText{"Image1", "Maker's logo", "Press to open the maker's web site", true, true},
    // The two output rows share their captions.
    AccessibleText{"Out1Freq", "OUT1 frequency in Hz", "From 0.9 Hz to 1.6 GHz; Enter sets it"},
    AccessibleText{"FindFreq", "Set OUT1 frequency", ""},
    AccessibleText{"Out1power", "OUT1 low power", ""},
    AccessibleText{"Out2Freq", "OUT2 frequency in Hz", "From 0.9 Hz to 1.6 GHz"},
    AccessibleText{"FindFreq2", "Set OUT2 frequency", ""},
    AccessibleText{"Out2power", "OUT2 low power", ""},
    AccessibleText{"PPS", "OUT1 1PPS", ""},
    AccessibleText{"NMEA", "OUT1 NMEA", "NMEA text output on OUT1"},
    AccessibleText{"OUT1EN", "Outputs enabled", "Both RF outputs on or off"},
    AccessibleText{"PicSat", "Satellite signal chart", ""},
    AccessibleText{"dynmodel", "Dynamic model", ""},
    AccessibleText{"Factory", "Factory reset", "Restores the device's factory settings"},
};
// clang-format on

}  // namespace

const AccessibleText* accessibleTextOf(std::string_view control) {
  for (const AccessibleText& text : kTexts) {
    if (text.control == control) return &text;
  }
  return nullptr;
}

}  // namespace gpsdo::qt
