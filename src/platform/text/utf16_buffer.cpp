// SPDX-License-Identifier: BSD-3-Clause
#include "platform/text/utf16_buffer.h"

#include <cstddef>

namespace gpsdo::platform {
namespace {

constexpr std::size_t kUnitSize = 2;
constexpr char32_t kLastBmpCodePoint = 0xFFFF;
constexpr char32_t kLastCodePoint = 0x10FFFF;
constexpr char32_t kReplacementCharacter = 0xFFFD;
constexpr char32_t kSupplementaryBase = 0x10000;
constexpr char16_t kHighSurrogateBase = 0xD800;
constexpr char16_t kLowSurrogateBase = 0xDC00;
constexpr char32_t kLastHighSurrogate = 0xDBFF;
constexpr unsigned kSurrogateBits = 10;
constexpr char32_t kSurrogateMask = 0x3FF;

class UnitWriter {
 public:
  explicit UnitWriter(std::span<std::uint8_t> buffer) : buffer_(buffer) {}

  std::size_t room() const { return (buffer_.size() - offset_) / kUnitSize; }

  void put(char16_t unit) {
    buffer_[offset_] = static_cast<std::uint8_t>(unit & 0xFF);
    buffer_[offset_ + 1] = static_cast<std::uint8_t>(unit >> 8);
    offset_ += kUnitSize;
  }

 private:
  std::span<std::uint8_t> buffer_;
  std::size_t offset_ = 0;
};

// False when the character does not fit whole.
bool putCodePoint(UnitWriter& writer, char32_t codePoint) {
  if (codePoint > kLastCodePoint) codePoint = kReplacementCharacter;
  if (codePoint <= kLastBmpCodePoint) {
    // Where wchar_t is UTF-16 already, a high surrogate needs its partner's room too.
    const bool highSurrogate = codePoint >= kHighSurrogateBase && codePoint <= kLastHighSurrogate;
    if (writer.room() < (highSurrogate ? 2u : 1u)) return false;
    writer.put(static_cast<char16_t>(codePoint));
    return true;
  }
  if (writer.room() < 2) return false;
  const char32_t offset = codePoint - kSupplementaryBase;
  writer.put(static_cast<char16_t>(kHighSurrogateBase + (offset >> kSurrogateBits)));
  writer.put(static_cast<char16_t>(kLowSurrogateBase + (offset & kSurrogateMask)));
  return true;
}

}  // namespace

void writeUtf16Le(std::wstring_view text, std::span<std::uint8_t> buffer) {
  UnitWriter writer(buffer);
  for (const wchar_t character : text) {
    if (character == L'\0' || !putCodePoint(writer, static_cast<char32_t>(character))) break;
  }
  if (writer.room() > 0) writer.put(0);
}

}  // namespace gpsdo::platform
