// SPDX-License-Identifier: BSD-3-Clause
#include <array>

#include "diag/diagnostics_address.h"

namespace gpsdo::diag {
namespace {

constexpr std::array<char, 16> kHexDigits = {'0', '1', '2', '3', '4', '5', '6', '7',
                                             '8', '9', 'A', 'B', 'C', 'D', 'E', 'F'};
constexpr unsigned kNibbleBits = 4;
constexpr unsigned kNibbleMask = 0x0F;

// ASCII only: the C library's classification follows the locale.
bool isUnreserved(unsigned char byte) {
  const bool letter = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z');
  const bool digit = byte >= '0' && byte <= '9';
  return letter || digit || byte == '-' || byte == '.' || byte == '_' || byte == '~';
}

}  // namespace

std::string percentEncode(std::string_view value) {
  std::string encoded;
  encoded.reserve(value.size());
  for (const char c : value) {
    const auto byte = static_cast<unsigned char>(c);
    if (isUnreserved(byte)) {
      encoded += c;
      continue;
    }
    encoded += '%';
    encoded += kHexDigits[byte >> kNibbleBits];
    encoded += kHexDigits[byte & kNibbleMask];
  }
  return encoded;
}

}  // namespace gpsdo::diag
