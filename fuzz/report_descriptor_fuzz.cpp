// SPDX-License-Identifier: BSD-3-Clause
// Feeds arbitrary bytes to the report descriptor parser, as a device (or a
// uhid node anybody may make) hands its descriptor over: it must stay inside
// the bytes, and a descriptor cut anywhere must count no more than the whole.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/hid/report_descriptor.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using gpsdo::platform::parseReportDescriptor;
  const std::span<const std::uint8_t> descriptor(data, size);
  const auto whole = parseReportDescriptor(descriptor);
  const auto half = parseReportDescriptor(descriptor.first(size / 2));
  if (half.inputLength > whole.inputLength || half.outputLength > whole.outputLength ||
      half.featureLength > whole.featureLength) {
    std::abort();
  }
  return 0;
}
