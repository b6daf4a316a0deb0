#include "sim/hid_string.h"

#include <cstddef>
#include <vector>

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

std::vector<char16_t> toUtf16(const std::string& text) {
  std::vector<char16_t> units;
  for (std::size_t i = 0; i < text.size();) {
    char32_t code = 0;
    const std::size_t length = sequenceLength(static_cast<unsigned char>(text[i]), code);
    if (length == 0 || i + length > text.size()) {
      units.push_back(static_cast<char16_t>(kReplacement));
      ++i;
      continue;
    }
    for (std::size_t k = 1; k < length; ++k) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3Fu);
    }
    i += length;
    if (code >= kFirstSupplementary) {
      code -= kFirstSupplementary;
      units.push_back(static_cast<char16_t>(kHighSurrogate + (code >> 10)));
      units.push_back(static_cast<char16_t>(kLowSurrogate + (code & 0x3FFu)));
    } else {
      units.push_back(static_cast<char16_t>(code));
    }
  }
  return units;
}

void putUnit(std::span<std::uint8_t> buffer, std::size_t index, char16_t unit) {
  buffer[index * kUnitSize] = static_cast<std::uint8_t>(unit & 0xFF);
  buffer[index * kUnitSize + 1] = static_cast<std::uint8_t>(unit >> 8);
}

}  // namespace

void writeHidString(const std::string& text, std::span<std::uint8_t> buffer) {
  const std::vector<char16_t> units = toUtf16(text);
  const std::size_t room = buffer.size() / kUnitSize;
  std::size_t i = 0;
  for (; i < units.size() && i < room; ++i) {
    putUnit(buffer, i, units[i]);
  }
  if (i < room) {
    putUnit(buffer, i, 0);
  }
}

}  // namespace gpsdo::sim
