#include "device/decimal_number.h"

#include <gtest/gtest.h>

namespace gpsdo::device {
namespace {

struct RangeCase {
  const char* text;
  char separator;
  bool acceptable;
};

class FrequencyRangeTest : public ::testing::TestWithParam<RangeCase> {};

TEST_P(FrequencyRangeTest, AcceptsExactlyFromPointNineBelowTheBound) {
  const auto& c = GetParam();
  EXPECT_EQ(isAcceptableFrequency(c.text, c.separator), c.acceptable);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FrequencyRangeTest,
    ::testing::Values(
        RangeCase{"0.9", '.', true}, RangeCase{"0.89", '.', false},
        RangeCase{"0.8999999999999999999999999999", '.', false},
        RangeCase{"1600000001", '.', false}, RangeCase{"1600000000.5", '.', true},
        RangeCase{"1600000000.99999999999999999999", '.', true}, RangeCase{"", '.', false},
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

struct CompareCase {
  const char* a;
  const char* b;
  int expected;
};

class CompareDecimalTest : public ::testing::TestWithParam<CompareCase> {};

TEST_P(CompareDecimalTest, OrdersByValueNotNotation) {
  const auto& c = GetParam();
  const auto a = parseDecimal(c.a, '.');
  const auto b = parseDecimal(c.b, '.');
  ASSERT_TRUE(a && b);
  EXPECT_EQ(compareDecimal(*a, *b), c.expected);
  EXPECT_EQ(compareDecimal(*b, *a), -c.expected);
}

INSTANTIATE_TEST_SUITE_P(Pairs, CompareDecimalTest,
                         ::testing::Values(CompareCase{"0", "-0.000", 0},
                                           CompareCase{"0.10", "1e-1", 0},
                                           CompareCase{"00123", "1.23e2", 0},
                                           CompareCase{"-1", "1", -1}, CompareCase{"-2", "-1", -1},
                                           CompareCase{"99", "100", -1},
                                           CompareCase{"1.0000000000000000000000000001", "1", 1},
                                           CompareCase{"0", "1e-30", -1}));

}  // namespace
}  // namespace gpsdo::device
