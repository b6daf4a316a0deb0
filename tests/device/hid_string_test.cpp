// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "device/device_link.h"

namespace gpsdo::device {
namespace {

std::vector<std::uint8_t> units(const std::vector<std::uint16_t>& codeUnits) {
  std::vector<std::uint8_t> buffer(std::max<std::size_t>(100, 2 * codeUnits.size()), 0);
  for (std::size_t i = 0; i < codeUnits.size(); ++i) {
    buffer[2 * i] = static_cast<std::uint8_t>(codeUnits[i]);
    buffer[2 * i + 1] = static_cast<std::uint8_t>(codeUnits[i] >> 8);
  }
  return buffer;
}

struct HidStringCase {
  const char* name;
  std::vector<std::uint16_t> codeUnits;
  std::string text;
};
void PrintTo(const HidStringCase& c, std::ostream* os) {
  *os << c.name;
}

class DecodeHidStringTest : public ::testing::TestWithParam<HidStringCase> {};

TEST_P(DecodeHidStringTest, TakesTheLowByteOfEachUnit) {
  EXPECT_EQ(decodeHidString(units(GetParam().codeUnits)), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, DecodeHidStringTest,
    ::testing::Values(HidStringCase{"Ascii", {'Q', 'Z', '0', '1'}, "QZ01"},
                      HidStringCase{"CutAtZeroLowByte", {'A', 'B', 0x0100, 'C'}, "AB"},
                      HidStringCase{"HighByteIgnored", {0x2041, 0xFF42}, "AB"},
                      HidStringCase{"Latin1AsUtf8", {'C', 0x00E9}, "C\xC3\xA9"},
                      HidStringCase{"Empty", {}, ""},
                      HidStringCase{"FiftyUnitsAtMost", std::vector<std::uint16_t>(60, 'x'),
                                    std::string(50, 'x')}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(DecodeHidStringTest, ShortBufferIsReadOnlyToItsEnd) {
  const std::vector<std::uint8_t> buffer{'A', 0, 'B'};
  EXPECT_EQ(decodeHidString(buffer), "A");
}

}  // namespace
}  // namespace gpsdo::device
