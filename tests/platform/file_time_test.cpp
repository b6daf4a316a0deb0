// SPDX-License-Identifier: BSD-3-Clause
#include "platform/os/file_time.h"

#include <gtest/gtest.h>

#include <optional>

namespace gpsdo::platform {
namespace {

// Checks fileTimeUnits, which turns a Unix time into 100-nanosecond units since 1601, or into no
// value outside its range. Dates pass through toUnixTime first.
std::optional<std::uint64_t> unitsAt(const UtcDateTime& time) {
  return fileTimeUnits(toUnixTime(time));
}

TEST(FileTimeUnits, CountsHundredsOfNanosecondsFrom1601) {
  EXPECT_EQ(unitsAt({1601, 1, 1, 0, 0, 0, 0}), 0u);
  EXPECT_EQ(unitsAt({1970, 1, 1, 0, 0, 0, 0}), 116444736000000000u);
  EXPECT_EQ(unitsAt({2024, 3, 5, 14, 7, 9, 200}), 133541212292000000u);
  // 999999999 ns is cut to 9999999 whole units, not rounded up to the next second.
  EXPECT_EQ(fileTimeUnits({0, 999999999}), 116444736009999999u);
}

// Any year the receiver's 16-bit field can carry, without overflow.
TEST(FileTimeUnits, NoneOutsideTheSignedCount) {
  EXPECT_FALSE(unitsAt({1600, 12, 31, 23, 59, 59, 999}));
  EXPECT_FALSE(unitsAt({0, 1, 1, 0, 0, 0, 0}));
  EXPECT_FALSE(unitsAt({65535, 12, 31, 23, 59, 59, 1000}));
  EXPECT_FALSE(unitsAt({30829, 1, 1, 0, 0, 0, 0}));
  // A signed 64-bit count lasts about 29227 years from 1601, so it runs out during 30828.
  EXPECT_TRUE(unitsAt({30827, 12, 31, 23, 59, 59, 999}));
}

}  // namespace
}  // namespace gpsdo::platform
