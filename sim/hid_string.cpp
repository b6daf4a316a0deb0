// SPDX-License-Identifier: BSD-3-Clause
#include "sim/hid_string.h"

#include <cstddef>

namespace gpsdo::sim {
namespace {

constexpr std::size_t kUnitSize = 2;
constexpr char32_t kReplacement = 0xFFFD;
constexpr char32_t kFirstSupplementary = 0x10000;
constexpr char32_t kHighSurrogate = 0xD800;
constexpr char32_t kLowSurrogate = 0xDC00;

// Length of a UTF-8 sequence from its lead byte, and the bits the lead carries.
std::size_t sequenceLength(unsigned char lead, char32_t& bits) {
  if (lead < 0x80) {
    bits = lead;
    return 1;
  }
  if ((lead & 0xE0) == 0xC0) {
    bits = lead & 0x1Fu;
    return 2;
  }
  if ((lead & 0xF0) == 0xE0) {
    bits = lead & 0x0Fu;
    return 3;
  }
  if ((lead & 0xF8) == 0xF0) {
    bits = lead & 0x07u;
    return 4;
  }
  return 0;
}

// Calls put with each UTF-16 unit of the UTF-8 text, in order, until it returns false.
template <typename Put>
void forEachUtf16Unit(const std::string& text, Put put) {
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]), code);
    if (length == 0 || i + length > text.size()) {
      if (!put(static_cast<char16_t>(kReplacement))) return;
      ++i;
      continue;
    }
    for (std::size_t k = 1; k < length; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    i += length;
    if (code >= kFirstSupplementary) {
      code -= kFirstSupplementary;
      if (!put(static_cast<char16_t>(kHighSurrogate + (code >> 10)))) return;
      if (!put(static_cast<char16_t>(kLowSurrogate + (code & 0x3FFu)))) return;
    } else if (!put(static_cast<char16_t>(code))) {
      return;
    }
  }
}

void putUnit(std::span<std::uint8_t> buffer, std::size_t index, char16_t unit) {
  buffer[index * kUnitSize] = static_cast<std::uint8_t>(unit & 0xFF);
  buffer[index * kUnitSize + 1] = static_cast<std::uint8_t>(unit >> 8);
}

}  // namespace

// Straight into the buffer: the enumeration of every simulated device writes
// its serial number on every scan.
void writeHidString(const std::string& text, std::span<std::uint8_t> buffer) {
  const std::size_t room = buffer.size() / kUnitSize;
  std::size_t written = 0;
  forEachUtf16Unit(text, [&](char16_t unit) {
    if (written == room) return false;
    putUnit(buffer, written++, unit);
    return true;
  });
  if (written < room) {
    putUnit(buffer, written, 0);
  }
}

}  // namespace gpsdo::sim
