// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/report_lengths.h"

#include "platform/hid/report_descriptor.h"

namespace gpsdo::platform {

// Passes on the input and feature lengths and the numbering flag from the parsed descriptor; the
// output length is dropped.
ReportLayout layoutFromDescriptor(std::span<const std::uint8_t> descriptor) {
  const ReportDescriptorSummary summary = parseReportDescriptor(descriptor);
  return {{summary.inputLength, summary.featureLength}, summary.usesReportIds};
}

}  // namespace gpsdo::platform
