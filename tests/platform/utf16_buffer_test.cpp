// SPDX-License-Identifier: BSD-3-Clause
#include "platform/text/utf16_buffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace gpsdo::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAre;

// Fills the buffer beforehand, so a test can tell a byte that was left alone from a zero that was
// written.
constexpr std::uint8_t kUntouched = 0xEE;

Bytes written(std::wstring_view text, std::size_t bufferSize) {
  Bytes buffer(bufferSize, kUntouched);
  writeUtf16Le(text, buffer);
  return buffer;
}

TEST(Utf16Buffer, ShortTextEndsWithAZeroUnit) {
  EXPECT_THAT(written(L"A\u00E9", 8), ElementsAre('A', 0, 0xE9, 0, 0, 0, kUntouched, kUntouched));
}

TEST(Utf16Buffer, TextFillingTheBufferHasNoTerminator) {
  EXPECT_THAT(written(L"ABC", 6), ElementsAre('A', 0, 'B', 0, 'C', 0));
  // D is dropped, so the buffer ends up the same as for ABC.
  EXPECT_THAT(written(L"ABCD", 6), ElementsAre('A', 0, 'B', 0, 'C', 0));
}

TEST(Utf16Buffer, OddBufferSizeWritesWholeUnitsOnly) {
  // Five bytes hold two units; the fifth gets neither half a unit nor a zero.
  EXPECT_THAT(written(L"ABC", 5), ElementsAre('A', 0, 'B', 0, kUntouched));
}

TEST(Utf16Buffer, SupplementaryCharacterBecomesASurrogatePairNeverSplit) {
  const std::wstring clef = std::wstring(L"A") + static_cast<wchar_t>(0x1D11E);
  if constexpr (sizeof(wchar_t) == 4) {
    // U+1D11E less 0x10000 is 0xD11E: the upper bits 0x34 give the unit D834, the lower ten 0x11E
    // give DD1E, each stored low byte first.
    EXPECT_THAT(written(clef, 8), ElementsAre('A', 0, 0x34, 0xD8, 0x1E, 0xDD, 0, 0));
    // One unit left: the pair does not fit, the zero unit does.
    EXPECT_THAT(written(clef, 4), ElementsAre('A', 0, 0, 0));
  }
}

TEST(Utf16Buffer, FullHidStringBufferHoldsFiftyUnits) {
  // 100 bytes take 50 of the 60 units, with no terminator.
  const Bytes buffer = written(std::wstring(60, L'x'), 100);
  EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 'x'), 50);
}

}  // namespace
}  // namespace gpsdo::platform
