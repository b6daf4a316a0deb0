// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reads back the Set Report log that gpsdo-uhid-sim writes: what the device
// received, for comparing with what the HID layer was handed.

#include <cstdint>
#include <string>
#include <vector>

namespace gpsdo::vmtest {

using Report = std::vector<std::uint8_t>;

// The reports logged for one serial number, in order; empty when the file is missing.
std::vector<Report> loggedReports(const std::string& path, const std::string& serialNumber);

}  // namespace gpsdo::vmtest
