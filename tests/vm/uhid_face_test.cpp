// SPDX-License-Identifier: BSD-3-Clause
// The parts of the uhid face that need no kernel: the report descriptor it
// hands to the kernel and its command line. The rest runs in the VM test.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/hid/report_descriptor.h"
#include "sim/uhid/report_descriptor_builder.h"
#include "sim/uhid/uhid_options.h"

namespace gpsdo::sim::uhid {
namespace {

struct LengthCase {
  std::uint16_t input;
  std::uint16_t feature;
  std::uint16_t expectedInput;
  std::uint16_t expectedFeature;
};
void PrintTo(const LengthCase& c, std::ostream* os) {
  *os << "input " << c.input << " feature " << c.feature;
}

class DescriptorLengthTest : public ::testing::TestWithParam<LengthCase> {};

// The host must read back the very lengths the simulated device has, counted
// with the report ID byte as Windows counts them.
TEST_P(DescriptorLengthTest, HostSeesTheSimulatedLengths) {
  const LengthCase c = GetParam();
  const auto summary = platform::parseReportDescriptor(vendorReportDescriptor(c.input, c.feature));
  EXPECT_EQ(summary.inputLength, c.expectedInput);
  EXPECT_EQ(summary.featureLength, c.expectedFeature);
  EXPECT_EQ(summary.outputLength, 0);
  EXPECT_FALSE(summary.usesReportIds);
}

INSTANTIATE_TEST_SUITE_P(Lengths, DescriptorLengthTest,
                         ::testing::Values(LengthCase{64, 64, 64, 64}, LengthCase{3, 26, 3, 26},
                                           LengthCase{2, 2, 2, 2},
                                           LengthCase{1, 64, 0, 64},  // no data byte: no report
                                           LengthCase{64, 0, 64, 0},
                                           LengthCase{4097, 300, 4097, 300}));

std::vector<std::string_view> args(std::initializer_list<std::string_view> list) {
  return list;
}

TEST(UhidOptionsTest, ReadsDevicesLogAndFault) {
  UhidOptions options;
  std::string error;
  ASSERT_TRUE(parseUhidOptions(args({"--simulate=dual:1.09:A1,single:1.07:B2", "--log=/tmp/x.log",
                                     "--fault=extra-report-id"}),
                               options, error))
      << error;
  ASSERT_EQ(options.devices.size(), 2u);
  EXPECT_EQ(options.devices[1].identity.serialNumber, "B2");
  EXPECT_EQ(options.logPath, "/tmp/x.log");
  EXPECT_EQ(options.fault, Fault::ExtraReportId);
}

TEST(UhidOptionsTest, UnrelatedDevicesDifferFromOursInTheVendorIdOnly) {
  UhidOptions options;
  std::string error;
  ASSERT_TRUE(parseUhidOptions(args({"--unrelated=K1", "--open-log=/tmp/o.log", "--unrelated=K2"}),
                               options, error))
      << error;
  EXPECT_EQ(options.openLogPath, "/tmp/o.log");
  ASSERT_EQ(options.unrelated.size(), 2u);
  ASSERT_EQ(options.devices.size(), 1u);
  const DeviceIdentity& ours = options.devices[0].identity;
  const DeviceIdentity& other = options.unrelated[1].identity;
  EXPECT_EQ(other.serialNumber, "K2");
  EXPECT_NE(other.vendorId, ours.vendorId);
  EXPECT_EQ(other.productId, ours.productId);
  EXPECT_NE(other.path, options.unrelated[0].identity.path);
}

TEST(UhidOptionsTest, WithoutSimulateOneDefaultDevice) {
  for (const auto& arguments : {args({}), args({"--simulate"})}) {
    UhidOptions options;
    std::string error;
    ASSERT_TRUE(parseUhidOptions(arguments, options, error)) << error;
    EXPECT_EQ(options.devices.size(), 1u);
    EXPECT_EQ(options.fault, Fault::None);
  }
}

TEST(UhidOptionsTest, RefusesWhatItDoesNotKnow) {
  for (const auto& argument :
       {"--fault=slow", "--simulate=triple", "--verbose", "--simulatex", "--unrelated="}) {
    UhidOptions options;
    std::string error;
    EXPECT_FALSE(parseUhidOptions(args({argument}), options, error)) << argument;
    EXPECT_FALSE(error.empty()) << argument;
  }
}

}  // namespace
}  // namespace gpsdo::sim::uhid
