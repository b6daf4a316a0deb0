// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <vector>

#include "device/feature_protocol.h"
#include "tests/support/recording_hid.h"

namespace gpsdo::device {
namespace {

struct EncodingCase {
  const char* text;
  char separator;
  std::vector<std::uint8_t> payload;  // bytes 2-9 of SetOut1Frequency
};
void PrintTo(const EncodingCase& c, std::ostream* os) {
  *os << c.text;
}

class FrequencyEncodingTest : public ::testing::TestWithParam<EncodingCase> {};

TEST_P(FrequencyEncodingTest, SendsFractionThenIntegerWord) {
  const auto& c = GetParam();
  ::gpsdo::testing::RecordingHid hid;
  DeviceLinkState state;
  state.featureReportLength = 64;
  FeatureProtocol protocol(hid, state);

  ASSERT_TRUE(protocol.setOut1Frequency(c.text, c.separator));

  ASSERT_EQ(hid.featureReports.size(), 1u);
  const auto& report = hid.featureReports[0];
  EXPECT_EQ(report[1], 6);
  EXPECT_EQ(std::vector<std::uint8_t>(report.begin() + 2, report.begin() + 10), c.payload);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, FrequencyEncodingTest,
    ::testing::Values(
        EncodingCase{"10000000", '.', {0x00, 0x00, 0x00, 0x00, 0x80, 0x96, 0x98, 0x00}},
        EncodingCase{"1000000000", '.', {0x00, 0x00, 0x00, 0x00, 0x00, 0xCA, 0x9A, 0x3B}},
        EncodingCase{"0.9", '.', {0x66, 0x66, 0x66, 0xE6, 0x00, 0x00, 0x00, 0x00}},
        EncodingCase{"10.5", '.', {0x00, 0x00, 0x00, 0x80, 0x0A, 0x00, 0x00, 0x00}},
        EncodingCase{"1.25", '.', {0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 0x00}},
        EncodingCase{"10.1", '.', {0x9A, 0x99, 0x99, 0x19, 0x0A, 0x00, 0x00, 0x00}},
        EncodingCase{"0.4999999999", '.', {0x00, 0x00, 0x00, 0x80, 0x00, 0x00, 0x00, 0x00}},
        // The fraction rounds up to a whole hertz: it carries into the integer word.
        EncodingCase{"10.99999999999", '.', {0x00, 0x00, 0x00, 0x00, 0x0B, 0x00, 0x00, 0x00}},
        EncodingCase{"1600000000.5", '.', {0x00, 0x00, 0x00, 0x80, 0x00, 0x10, 0x5E, 0x5F}},
        EncodingCase{"1,25", ',', {0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 0x00}},
        EncodingCase{"10e6", '.', {0x00, 0x00, 0x00, 0x00, 0x80, 0x96, 0x98, 0x00}},
        EncodingCase{"1.25E0", '.', {0x00, 0x00, 0x00, 0x40, 0x01, 0x00, 0x00, 0x00}}));

struct WordsCase {
  const char* text;
  std::uint32_t fraction;
  std::int32_t integer;
};
void PrintTo(const WordsCase& c, std::ostream* os) {
  *os << c.text;
}

class ExactRoundingTest : public ::testing::TestWithParam<WordsCase> {};

// Halfway cases at 2^-33 resolution that binary floating point cannot tell apart.
TEST_P(ExactRoundingTest, RoundsHalfToEvenOnTheExactValue) {
  const auto& c = GetParam();
  EXPECT_EQ(encodeFrequency(c.text, '.'), (FrequencyWords{c.fraction, c.integer}));
}

INSTANTIATE_TEST_SUITE_P(Ties, ExactRoundingTest,
                         ::testing::Values(WordsCase{"1.000000000116415321826934814453125", 0, 1},
                                           WordsCase{"1.000000000349245965480804443359375", 2, 1},
                                           WordsCase{"1.0000000001164153218269348144531251", 1, 1},
                                           WordsCase{"1.0000000001164153218269348144531249", 0, 1},
                                           WordsCase{"0.00000000001", 0, 0},
                                           WordsCase{"-0.5", 0x80000000u, -1},
                                           WordsCase{"2147483647.5", 0x80000000u, 2147483647}));

TEST(EncodeFrequencyTest, RefusesWhatCannotBeEncoded) {
  for (const char* text :
       {"", "abc", "2147483648", "2147483647.99999999999", "1e10", "-2147483648.5"}) {
    EXPECT_FALSE(encodeFrequency(text, '.')) << text;
  }
  EXPECT_TRUE(encodeFrequency("-2147483648", '.'));
}

TEST(DecodeFrequencyTest, AddsTheFractionToTheIntegerWord) {
  EXPECT_DOUBLE_EQ(decodeFrequency(0xE6666666u, 0), 0.89999999990686774);
  EXPECT_NE(decodeFrequency(0xE6666666u, 0), 0.9);
  EXPECT_EQ(decodeFrequency(0x80000000u, 10), 10.5);
  EXPECT_EQ(decodeFrequency(0, 10000000), 10000000.0);
  EXPECT_EQ(decodeFrequency(0x80000000u, -1), -0.5);
}

}  // namespace
}  // namespace gpsdo::device
