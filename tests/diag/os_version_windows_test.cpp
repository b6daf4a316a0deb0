// SPDX-License-Identifier: BSD-3-Clause
// The version lookup through ntdll, run for real. Windows also keeps its true
// version in the page it shares with every process (KUSER_SHARED_DATA), which
// no compatibility setting adjusts: the text must agree with it.
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdint>
#include <string>

#include "diag/os_version.h"

namespace gpsdo::diag {
namespace {

constexpr std::uintptr_t kUserSharedData = 0x7FFE0000;
constexpr std::uintptr_t kMajorVersionOffset = 0x26C;
constexpr std::uintptr_t kMinorVersionOffset = 0x270;

std::uint32_t sharedWord(std::uintptr_t offset) {
  return *reinterpret_cast<const volatile std::uint32_t*>(kUserSharedData + offset);
}

TEST(ActualVersionTest, NamesTheVersionWindowsReallyRuns) {
  const std::string text = getActualWindowsVersion();
  const std::string number = " (v" + std::to_string(sharedWord(kMajorVersionOffset)) + "." +
                             std::to_string(sharedWord(kMinorVersionOffset)) + ".";
  EXPECT_EQ(text.rfind("Windows ", 0), 0u) << text;
  EXPECT_NE(text.find(number), std::string::npos) << text << " lacks" << number;
  EXPECT_EQ(text.back(), ')') << text;
}

}  // namespace
}  // namespace gpsdo::diag
