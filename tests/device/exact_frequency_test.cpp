// SPDX-License-Identifier: BSD-3-Clause
// The exact decimal value of frequency words, and exact differences.

#include "device/exact_frequency.h"

#include <gtest/gtest.h>

namespace gpsdo::device {
namespace {

// Checks the texts made from a pair of frequency words, a fraction in units of 2^-32 and a signed
// whole number: one gives every decimal, the other the fewest that encode back to the same words.
// Subtraction of decimal texts is checked as well, down to digits a double would lose.
TEST(ExactFrequencyTest, WritesTheWordsOutExactly) {
  EXPECT_EQ(exactFrequencyText({0x1999999A, 10}), "10.1000000000931322574615478515625");
  EXPECT_EQ(exactFrequencyText({0, 10000000}), "10000000");
  EXPECT_EQ(exactFrequencyText({0x80000000, 10}), "10.5");
  EXPECT_EQ(exactFrequencyText({1, 0}), "0.00000000023283064365386962890625");
  EXPECT_EQ(exactFrequencyText({0xFFFFFFFF, 2147483647}),
            "2147483647.99999999976716935634613037109375");
  // The fraction is added even to a negative whole number: -1 + 0.5 is -0.5.
  EXPECT_EQ(exactFrequencyText({0x80000000, -1}), "-0.5");
  EXPECT_EQ(exactFrequencyText({0, 0}), "0");
}

TEST(ExactFrequencyTest, ShortestTextEncodesToTheSameWords) {
  EXPECT_EQ(shortestFrequencyText({0xE6666666, 0}), "0.9");
  EXPECT_EQ(shortestFrequencyText({0x1999999A, 10}), "10.1");
  EXPECT_EQ(shortestFrequencyText({0, 10000000}), "10000000");
  // 0.9999999998 times 2^32 is about 4294967295.14, which rounds to 0xFFFFFFFF; a digit fewer
  // would not come back to it.
  EXPECT_EQ(shortestFrequencyText({0xFFFFFFFF, 9}), "9.9999999998");
  EXPECT_EQ(shortestFrequencyText({1, 1600000000}), "1600000000.0000000002");
  // Fractions next to zero, one half and one, where a rounding slip changes the word or carries
  // over.
  for (std::uint32_t fraction : {0x00000001u, 0x7FFFFFFFu, 0x80000001u, 0xFFFFFFFEu, 0x12345678u}) {
    const FrequencyWords words{fraction, 123456789};
    EXPECT_EQ(encodeFrequency(shortestFrequencyText(words), '.'), words) << fraction;
  }
}

TEST(ExactFrequencyTest, DifferencesAreExactWithTheirSign) {
  struct Case {
    const char* a;
    const char* b;
    const char* difference;
  };
  for (const Case& c :
       {Case{"10.1000000000931322574615478515625", "10.1", "0.0000000000931322574615478515625"},
        Case{"0.899999999906867742538452148438", "0.899999999906868",
             "-0.000000000000000257461547851562"},
        Case{"10000000", "10000000", "0"}, Case{"1", "2.5", "-1.5"}, Case{"-1", "2", "-3"},
        Case{"2", "-1", "3"}, Case{"-1", "-1.25", "0.25"}, Case{"1e3", "999.5", "0.5"}}) {
    EXPECT_EQ(exactDifference(c.a, c.b), std::optional<std::string>(c.difference))
        << c.a << " " << c.b;
  }
  EXPECT_EQ(exactDifference("1PPS", "1"), std::nullopt);
  // A well-formed number, but its exponent is too large to write out, so there is no result.
  EXPECT_EQ(exactDifference("1e99999", "1"), std::nullopt);
}

}  // namespace
}  // namespace gpsdo::device
