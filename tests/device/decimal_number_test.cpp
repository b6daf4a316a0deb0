// SPDX-License-Identifier: BSD-3-Clause
#include "device/decimal_number.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "device/feature_protocol.h"

namespace gpsdo::device {
namespace {

// Checks how frequency texts are judged and taken apart before they become the device's words. One
// table fixes which texts isAcceptableFrequency takes, another the single form parseDecimal gives
// to equal values. Between them, a loop ties the range check to encodeFrequency: whatever the
// first accepts, the second must encode below the upper bound.
struct RangeCase {
  const char* text;
  char separator;
  bool acceptable;
};
// Quoted, as some texts are empty or blank; the separator only when it is not a point.
void PrintTo(const RangeCase& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.text));
  if (c.separator != '.') *os << " with '" << c.separator << "'";
}

class FrequencyRangeTest : public ::testing::TestWithParam<RangeCase> {};

// The range runs from 0.9, included, to 1600000001, excluded; a text that is not wholly a number
// in the given separator is refused too.
TEST_P(FrequencyRangeTest, AcceptsExactlyFromPointNineBelowTheBound) {
  const auto& c = GetParam();
  EXPECT_EQ(isAcceptableFrequency(c.text, c.separator), c.acceptable);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FrequencyRangeTest,
    ::testing::Values(
        RangeCase{"0.9", '.', true}, RangeCase{"0.89", '.', false},
        // Compared as the nearest double: these two lie within half a unit of
        // the last place of a bound.
        RangeCase{"0.8999999999999999999999999999", '.', true},
        RangeCase{"1600000000.99999999999999999999", '.', false},
        RangeCase{"1600000000.9999998", '.', true}, RangeCase{"1600000001", '.', false},
        RangeCase{"1600000000.5", '.', true}, RangeCase{"", '.', false},
        RangeCase{"   ", '.', false}, RangeCase{"abc", '.', false}, RangeCase{"10MHz", '.', false},
        RangeCase{"10,5", ',', true}, RangeCase{"10.5", ',', false}, RangeCase{"10,5", '.', false},
        RangeCase{" 10 ", '.', true}, RangeCase{"+10", '.', true}, RangeCase{"-10", '.', false},
        RangeCase{".9", '.', true}, RangeCase{"9.", '.', true}, RangeCase{".", '.', false},
        RangeCase{"10e6", '.', true}, RangeCase{"9E-1", '.', true}, RangeCase{"1.5E-3", '.', false},
        RangeCase{"1.6e9", '.', true}, RangeCase{"1.600000001e9", '.', false},
        RangeCase{"1e", '.', false}, RangeCase{"1e+", '.', false},
        RangeCase{"1e99999999999999999999", '.', false},
        RangeCase{"1e-99999999999999999999", '.', false}, RangeCase{"1 0", '.', false},
        RangeCase{"--1", '.', false}));

// An accepted text whose fraction rounds up to a whole hertz would tell the
// device 1600000001 Hz.
TEST(FrequencyRangeTest, NothingAcceptedEncodesAsTheUpperBound) {
  int accepted = 0;
  // Tries 28 texts, from one nine after the point to 28, each closer to 1600000001.
  for (std::string text = "1600000000.9"; text.size() < 40; text += '9') {
    if (!isAcceptableFrequency(text, '.')) continue;
    ++accepted;
    const auto words = encodeFrequency(text, '.');
    ASSERT_TRUE(words) << text;
    EXPECT_LT(words->integer, 1600000001) << text;
  }
  // Doubles near 1.6e9 lie about 2.4e-7 apart. Six nines end 1e-6 below the bound and stay below
  // it; seven end 1e-7 below, less than half a step, and round onto it. The count also proves that
  // the loop did not skip every text.
  EXPECT_EQ(accepted, 6);  // up to 1600000000.999999
}

// The value is digits times ten to the exponent, with the sign apart: -1200 is 12 and 2, negative.
// Zero has no digits, exponent 0 and no sign, even when written -0.000.
struct NormalFormCase {
  const char* text;
  bool negative;
  const char* digits;
  int exponent;
};
void PrintTo(const NormalFormCase& c, std::ostream* os) {
  *os << c.text;
}

class NormalFormTest : public ::testing::TestWithParam<NormalFormCase> {};

// One value, one form, whatever the notation: the encoder relies on it.
TEST_P(NormalFormTest, KeepsSignificantDigitsOnly) {
  const auto& c = GetParam();
  const auto d = parseDecimal(c.text, '.');
  ASSERT_TRUE(d);
  EXPECT_EQ(d->negative, c.negative);
  EXPECT_EQ(d->digits, c.digits);
  EXPECT_EQ(d->exponent, c.exponent);
}

// Zeros at either end go, and the exponent makes up for those on the right. The last text has 29
// significant digits, more than a double holds, and must keep them all.
INSTANTIATE_TEST_SUITE_P(Texts, NormalFormTest,
                         ::testing::Values(NormalFormCase{"0", false, "", 0},
                                           NormalFormCase{"-0.000", false, "", 0},
                                           NormalFormCase{"0.10", false, "1", -1},
                                           NormalFormCase{"1e-1", false, "1", -1},
                                           NormalFormCase{"00123", false, "123", 0},
                                           NormalFormCase{"1.23e2", false, "123", 0},
                                           NormalFormCase{"-1200", true, "12", 2},
                                           NormalFormCase{"1.0000000000000000000000000001", false,
                                                          "10000000000000000000000000001", -28}));

}  // namespace
}  // namespace gpsdo::device
