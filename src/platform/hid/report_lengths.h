// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The report lengths of a HID interface, asked of the operating system by the
// interface's path (one source file per system: report_lengths_<os>.cpp).

#include <cstdint>
#include <span>
#include <string>

#include "platform/hid/hid_backend.h"

namespace gpsdo::platform {

struct ReportLayout {
  HidReportLengths lengths;
  // hidapi strips the report ID byte of input reports only when the device
  // does not number its reports; the reader must know which it is.
  bool usesReportIds = false;
};

bool readReportLayout(const std::string& path, ReportLayout& layout);

// For the systems that give the raw report descriptor.
ReportLayout layoutFromDescriptor(std::span<const std::uint8_t> descriptor);

}  // namespace gpsdo::platform
