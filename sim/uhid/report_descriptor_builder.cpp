// SPDX-License-Identifier: BSD-3-Clause
#include "sim/uhid/report_descriptor_builder.h"

#include <initializer_list>

namespace gpsdo::sim::uhid {
namespace {

constexpr std::uint8_t kUsagePageVendor16[] = {0x06, 0x00, 0xFF};
constexpr std::uint8_t kUsageVendor1 = 0x09;
constexpr std::uint8_t kCollectionApplication[] = {0xA1, 0x01};
constexpr std::uint8_t kEndCollection = 0xC0;
constexpr std::uint8_t kLogicalMinimum0[] = {0x15, 0x00};
constexpr std::uint8_t kLogicalMaximum255[] = {0x26, 0xFF, 0x00};
constexpr std::uint8_t kReportSize8[] = {0x75, 0x08};
constexpr std::uint8_t kReportCount16 = 0x96;
constexpr std::uint8_t kInputDataVariable[] = {0x81, 0x02};
constexpr std::uint8_t kFeatureDataVariable[] = {0xB1, 0x02};
constexpr std::uint8_t kReportIdByte = 1;

void append(std::vector<std::uint8_t>& out, std::initializer_list<std::uint8_t> bytes) {
  out.insert(out.end(), bytes);
}

template <std::size_t N>
void append(std::vector<std::uint8_t>& out, const std::uint8_t (&bytes)[N]) {
  out.insert(out.end(), bytes, bytes + N);
}

void appendReport(std::vector<std::uint8_t>& out, std::uint16_t length,
                  const std::uint8_t (&mainItem)[2]) {
  if (length <= kReportIdByte) return;
  const auto count = static_cast<std::uint16_t>(length - kReportIdByte);
  append(out, {kReportCount16, static_cast<std::uint8_t>(count & 0xFF),
               static_cast<std::uint8_t>(count >> 8)});
  append(out, {kUsageVendor1, 0x01});
  append(out, mainItem);
}

}  // namespace

std::vector<std::uint8_t> vendorReportDescriptor(std::uint16_t inputReportLength,
                                                 std::uint16_t featureReportLength) {
  std::vector<std::uint8_t> out;
  append(out, kUsagePageVendor16);
  append(out, {kUsageVendor1, 0x01});
  append(out, kCollectionApplication);
  append(out, kLogicalMinimum0);
  append(out, kLogicalMaximum255);
  append(out, kReportSize8);
  appendReport(out, inputReportLength, kInputDataVariable);
  appendReport(out, featureReportLength, kFeatureDataVariable);
  out.push_back(kEndCollection);
  return out;
}

}  // namespace gpsdo::sim::uhid
