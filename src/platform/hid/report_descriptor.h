// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Report lengths of a HID report descriptor, computed the way Windows'
// HidP_GetCaps gives them, for systems that hand out only the raw descriptor.
// All top-level collections are merged: one hidraw node covers the whole
// interface, where Windows would show one device per top-level collection.

#include <cstdint>
#include <span>

namespace gpsdo::platform {

struct ReportDescriptorSummary {
  // Largest report of each kind over all report IDs in bytes, plus one byte
  // for the report ID; 0 when the descriptor has no report of that kind.
  std::uint16_t inputLength = 0;
  std::uint16_t outputLength = 0;
  std::uint16_t featureLength = 0;
  bool usesReportIds = false;  // a Report ID item appears
};

// Never reads past the descriptor; parsing stops at a truncated item, and
// what was parsed before it counts. Lengths saturate at 0xFFFF.
ReportDescriptorSummary parseReportDescriptor(std::span<const std::uint8_t> descriptor);

}  // namespace gpsdo::platform
