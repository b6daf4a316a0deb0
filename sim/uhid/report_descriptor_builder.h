// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The report descriptor of the simulated device as a kernel HID device: one
// vendor-defined collection with one unnumbered input report and one
// unnumbered feature report of plain bytes.

#include <cstdint>
#include <vector>

namespace gpsdo::sim::uhid {

// The lengths count the report ID byte, as the host sees them, so each report
// carries length - 1 data bytes (an unnumbered report has no ID on the wire).
// A length of 0 or 1 leaves that report out.
std::vector<std::uint8_t> vendorReportDescriptor(std::uint16_t inputReportLength,
                                                 std::uint16_t featureReportLength);

}  // namespace gpsdo::sim::uhid
