// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/report_descriptor.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace gpsdo::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct DescriptorCase {
  std::string name;
  Bytes descriptor;
  // The lengths Windows' HidP_GetCaps gives for it.
  std::uint16_t input;
  std::uint16_t output;
  std::uint16_t feature;
  bool usesReportIds;
};

void PrintTo(const DescriptorCase& c, std::ostream* out) {
  *out << c.name;
}

// Vendor-defined page, 64 bytes in, 64 bytes feature, no report IDs.
const Bytes kVendor64 = {
    0x06, 0x00, 0xFF,  // Usage Page (Vendor 0xFF00)
    0x09, 0x01,        // Usage (1)
    0xA1, 0x01,        // Collection (Application)
    0x15, 0x00,        //   Logical Minimum (0)
    0x26, 0xFF, 0x00,  //   Logical Maximum (255)
    0x75, 0x08,        //   Report Size (8)
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x01,        //   Usage (1)
    0x81, 0x02,        //   Input (Data, Var, Abs)
    0x95, 0x40,        //   Report Count (64)
    0x09, 0x01,        //   Usage (1)
    0xB1, 0x02,        //   Feature (Data, Var, Abs)
    0xC0,              // End Collection
};

// The boot keyboard of the HID class definition: modifiers, reserved byte,
// six key codes in; five LEDs and padding out.
const Bytes kBootKeyboard = {
    0x05, 0x01, 0x09, 0x06, 0xA1, 0x01,              // Generic Desktop, Keyboard, Application
    0x05, 0x07, 0x19, 0xE0, 0x29, 0xE7,              // Key codes E0..E7 (modifiers)
    0x15, 0x00, 0x25, 0x01, 0x75, 0x01, 0x95, 0x08,  // 8 x 1 bit
    0x81, 0x02,                                      // Input (Data, Var, Abs)
    0x95, 0x01, 0x75, 0x08, 0x81, 0x01,              // 1 x 8 bits, Input (Constant)
    0x95, 0x05, 0x75, 0x01, 0x05, 0x08, 0x19, 0x01, 0x29, 0x05,  // LEDs 1..5
    0x91, 0x02,                                                  // Output (Data, Var, Abs)
    0x95, 0x01, 0x75, 0x03, 0x91, 0x01,                          // Output padding
    0x95, 0x06, 0x75, 0x08, 0x15, 0x00, 0x25, 0x65,              // 6 x 8 bits, 0..101
    0x05, 0x07, 0x19, 0x00, 0x29, 0x65, 0x81, 0x00,              // Input (Data, Array)
    0xC0,
};

// Wheel mouse: report 1 carries five buttons, 16-bit X/Y and an 8-bit wheel;
// report 2 is the wheel's resolution multiplier feature.
const Bytes kMouseWithReportIds = {
    0x05, 0x01, 0x09, 0x02, 0xA1, 0x01,              // Generic Desktop, Mouse, Application
    0x85, 0x01,                                      // Report ID (1)
    0x09, 0x01, 0xA1, 0x00,                          // Pointer, Physical
    0x05, 0x09, 0x19, 0x01, 0x29, 0x05,              // Buttons 1..5
    0x15, 0x00, 0x25, 0x01, 0x95, 0x05, 0x75, 0x01,  // 5 x 1 bit
    0x81, 0x02,                                      // Input
    0x95, 0x01, 0x75, 0x03, 0x81, 0x01,              // Input padding (3 bits)
    0x05, 0x01, 0x09, 0x30, 0x09, 0x31,              // X, Y
    0x16, 0x01, 0x80, 0x26, 0xFF, 0x7F,              // -32767..32767
    0x75, 0x10, 0x95, 0x02, 0x81, 0x06,              // 2 x 16 bits, Input (Relative)
    0x09, 0x38, 0x15, 0x81, 0x25, 0x7F,              // Wheel, -127..127
    0x75, 0x08, 0x95, 0x01, 0x81, 0x06,              // 1 x 8 bits, Input (Relative)
    0xA1, 0x02,                                      // Collection (Logical)
    0x85, 0x02, 0x09, 0x48,                          // Report ID (2), Resolution Multiplier
    0x15, 0x00, 0x25, 0x01, 0x35, 0x01, 0x45, 0x04,  // 0..1 -> 1..4
    0x75, 0x02, 0x95, 0x01, 0xB1, 0x02,              // Feature (2 bits)
    0x75, 0x06, 0xB1, 0x01,                          // Feature padding (6 bits)
    0xC0, 0xC0, 0xC0,
};

// Vendor device with several numbered reports of each kind.
const Bytes kMultiReport = {
    0x06, 0x00, 0xFF, 0x09, 0x01, 0xA1, 0x01,              // Vendor page, Application
    0x15, 0x00, 0x26, 0xFF, 0x00, 0x75, 0x08,              // bytes
    0x85, 0x01, 0x95, 0x07, 0x09, 0x01, 0xB1, 0x02,        // feature 1: 7 bytes
    0x85, 0x02, 0x95, 0x1F, 0x09, 0x02, 0xB1, 0x02,        // feature 2: 31 bytes
    0x85, 0x03, 0x95, 0x0F, 0x09, 0x03, 0x81, 0x02,        // input 3: 15 bytes
    0x85, 0x04, 0x95, 0x01, 0x09, 0x04, 0x81, 0x02,        // input 4: 1 byte
    0x95, 0x03, 0x09, 0x05, 0x91, 0x02,                    // output 4: 3 bytes
    0x85, 0x03, 0x95, 0x02, 0x09, 0x06, 0x81, 0x02, 0xC0,  // input 3 again: now 17 bytes
};

class RealDescriptors : public testing::TestWithParam<DescriptorCase> {};

TEST_P(RealDescriptors, GiveTheLengthsOfHidPGetCaps) {
  const DescriptorCase& c = GetParam();
  const ReportDescriptorSummary summary = parseReportDescriptor(c.descriptor);
  EXPECT_EQ(summary.inputLength, c.input);
  EXPECT_EQ(summary.outputLength, c.output);
  EXPECT_EQ(summary.featureLength, c.feature);
  EXPECT_EQ(summary.usesReportIds, c.usesReportIds);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RealDescriptors,
    testing::Values(DescriptorCase{"Vendor64", kVendor64, 65, 0, 65, false},
                    DescriptorCase{"BootKeyboard", kBootKeyboard, 9, 2, 0, false},
                    DescriptorCase{"MouseWithReportIds", kMouseWithReportIds, 7, 0, 2, true},
                    DescriptorCase{"MultiReport", kMultiReport, 18, 4, 32, true}),
    [](const testing::TestParamInfo<DescriptorCase>& info) { return info.param.name; });

struct ItemCase {
  std::string name;
  Bytes descriptor;
  std::uint16_t input;
  std::uint16_t feature;
};

void PrintTo(const ItemCase& c, std::ostream* out) {
  *out << c.name;
}

class Items : public testing::TestWithParam<ItemCase> {};

TEST_P(Items, AccumulateAsExpected) {
  const ReportDescriptorSummary summary = parseReportDescriptor(GetParam().descriptor);
  EXPECT_EQ(summary.inputLength, GetParam().input);
  EXPECT_EQ(summary.featureLength, GetParam().feature);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Items,
    testing::Values(
        ItemCase{"Empty", {}, 0, 0},
        // 1 bit rounds up to a whole byte.
        ItemCase{"BitsRoundUpPerReport", {0x75, 0x01, 0x95, 0x01, 0x81, 0x02}, 2, 0},
        // Push saves size 8 / count 4; the pushed-over 1 x 1 bit is undone by Pop.
        ItemCase{
            "PushPopRestoresGlobals",
            {0x75, 0x08, 0x95, 0x04, 0xA4, 0x75, 0x01, 0x95, 0x01, 0x81, 0x02, 0xB4, 0x81, 0x02},
            6,
            0},
        // The report ID is a global too: after Pop the feature goes to report 0 again.
        ItemCase{
            "PopRestoresReportId",
            {0x75, 0x08, 0x95, 0x02, 0xA4, 0x85, 0x05, 0x95, 0x09, 0xB1, 0x02, 0xB4, 0xB1, 0x02},
            0,
            10},
        ItemCase{"PopOnEmptyStackIsIgnored", {0xB4, 0x75, 0x08, 0x95, 0x03, 0x81, 0x02}, 4, 0},
        // A long item's data may look like items; it is skipped whole.
        ItemCase{"LongItemSkipped",
                 {0xFE, 0x04, 0x10, 0x75, 0x08, 0x95, 0x7F, 0x75, 0x08, 0x95, 0x02, 0x81, 0x02},
                 3,
                 0},
        ItemCase{"FourByteData", {0x77, 0x08, 0, 0, 0, 0x97, 0x10, 0, 0, 0, 0x81, 0x02}, 17, 0},
        // 32-bit size times 32-bit count must not wrap.
        ItemCase{
            "HugeReportSaturates",
            {0x77, 0xFF, 0xFF, 0xFF, 0xFF, 0x97, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x02, 0x81, 0x02},
            0xFFFF,
            0},
        // Parsing stops at the item cut short; what came before counts.
        ItemCase{"TruncatedShortItem", {0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0x96, 0x01}, 3, 0},
        ItemCase{"TruncatedLongItem",
                 {0x75, 0x08, 0x95, 0x02, 0x81, 0x02, 0xFE, 0x10, 0x00, 0x01},
                 3,
                 0},
        ItemCase{"LongItemHeaderCut", {0x75, 0x08, 0x95, 0x01, 0xB1, 0x02, 0xFE, 0x10}, 0, 2}),
    [](const testing::TestParamInfo<ItemCase>& info) { return info.param.name; });

TEST(ReportDescriptorGarbage, RandomBytesNeverReadOutside) {
  std::mt19937 random(20240305);
  std::uniform_int_distribution<int> length(0, 96);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 20000; ++round) {
    // Exactly sized, so the sanitizers see any read past the end.
    std::vector<std::uint8_t> descriptor(static_cast<std::size_t>(length(random)));
    for (auto& b : descriptor) b = static_cast<std::uint8_t>(byte(random));
    const ReportDescriptorSummary summary = parseReportDescriptor(descriptor);
    EXPECT_NE(summary.inputLength, 1) << "a report always has its ID byte and data";
  }
}

TEST(ReportDescriptorGarbage, DeepPushesDoNotOverflow) {
  Bytes descriptor(1000, 0xA4);                     // Push
  descriptor.insert(descriptor.end(), 1000, 0xB4);  // Pop
  descriptor.insert(descriptor.end(), {0x75, 0x08, 0x95, 0x01, 0x81, 0x02});
  EXPECT_EQ(parseReportDescriptor(descriptor).inputLength, 2);
}

}  // namespace
}  // namespace gpsdo::platform
