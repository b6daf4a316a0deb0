// SPDX-License-Identifier: BSD-3-Clause
// Exact decimal text to frequency words, and back to double.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "device/decimal_number.h"
#include "device/feature_protocol.h"

namespace gpsdo::device {
namespace {

constexpr unsigned kFractionBits = 32;
constexpr double kFractionScale = 4294967296.0;  // 2^32
// 2^31 has ten digits: anything longer cannot fit the signed integer word.
constexpr long long kMaxIntegerDigits = 10;
// Below 10^-10 the fraction times 2^32 is under 0.43 and rounds to 0.
constexpr long long kNegligiblePointPosition = -10;
constexpr std::uint64_t kSignedWordLimit = std::uint64_t{1} << 63;

struct DecimalParts {
  std::string integer;
  std::string fraction;
};

// Splits digits × 10^exponent at the decimal point; the caller bounds the point.
DecimalParts splitAtPoint(const ExactDecimal& value, long long point) {
  const auto& digits = value.digits;
  const auto size = static_cast<long long>(digits.size());
  if (point <= 0) return {{}, std::string(static_cast<std::size_t>(-point), '0') + digits};
  if (point >= size) return {digits + std::string(static_cast<std::size_t>(point - size), '0'), {}};
  const auto at = static_cast<std::size_t>(point);
  return {digits.substr(0, at), digits.substr(at)};
}

std::uint64_t parseDigits(std::string_view digits) {
  std::uint64_t value = 0;
  for (const char c : digits) value = value * 10 + static_cast<std::uint64_t>(c - '0');
  return value;
}

// Multiplies the decimal fraction 0.<fraction> by 2^32 in place: returns the
// whole part and leaves the digits of the remaining fraction.
std::uint64_t scaleFraction(std::string& fraction) {
  std::uint64_t carry = 0;
  for (auto digit = fraction.rbegin(); digit != fraction.rend(); ++digit) {
    const std::uint64_t product =
        (static_cast<std::uint64_t>(*digit - '0') << kFractionBits) + carry;
    *digit = static_cast<char>('0' + product % 10);
    carry = product / 10;
  }
  return carry;
}

// Round to nearest, ties to even, from the digits of the remainder.
bool roundsUp(std::string_view remainder, std::uint64_t whole) {
  const char first = remainder.empty() ? '0' : remainder.front();
  if (first != '5') return first > '5';
  const bool aboveHalf = remainder.find_first_not_of('0', 1) != std::string_view::npos;
  return aboveHalf || (whole & 1) != 0;
}

// |value| × 2^32 rounded; nullopt when the integer part is too long to encode.
std::optional<std::uint64_t> scaledMagnitude(const ExactDecimal& value) {
  if (value.digits.empty()) return 0;
  const long long point = static_cast<long long>(value.digits.size()) + value.exponent;
  if (point > kMaxIntegerDigits) return std::nullopt;
  if (point <= kNegligiblePointPosition) return 0;
  auto parts = splitAtPoint(value, point);
  const std::uint64_t integer = parseDigits(parts.integer);
  if (integer > (std::uint64_t{1} << 31)) return std::nullopt;
  std::uint64_t fraction = scaleFraction(parts.fraction);
  if (roundsUp(parts.fraction, fraction)) ++fraction;
  // A fraction that rounds up to 2^32 carries into the integer part here.
  return (integer << kFractionBits) + fraction;
}

// The scaled value as a signed 64-bit number; nullopt outside its range.
std::optional<std::int64_t> applySign(std::uint64_t magnitude, bool negative) {
  if (!negative) {
    if (magnitude >= kSignedWordLimit) return std::nullopt;
    return static_cast<std::int64_t>(magnitude);
  }
  if (magnitude > kSignedWordLimit) return std::nullopt;
  return static_cast<std::int64_t>(~magnitude + 1);
}

}  // namespace

std::optional<FrequencyWords> encodeFrequency(std::string_view text, char decimalSeparator) {
  const auto value = parseDecimal(text, decimalSeparator);
  if (!value) return std::nullopt;
  const auto magnitude = scaledMagnitude(*value);
  if (!magnitude) return std::nullopt;
  const auto scaled = applySign(*magnitude, value->negative);
  if (!scaled) return std::nullopt;
  // Floor of the value in the integer word, the rest in units of 2^-32.
  return FrequencyWords{static_cast<std::uint32_t>(static_cast<std::uint64_t>(*scaled)),
                        static_cast<std::int32_t>(*scaled >> kFractionBits)};
}

double decodeFrequency(std::uint32_t fraction, std::int32_t integer) {
  return static_cast<double>(integer) + static_cast<double>(fraction) / kFractionScale;
}

}  // namespace gpsdo::device
