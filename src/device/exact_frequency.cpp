// SPDX-License-Identifier: BSD-3-Clause
#include "device/exact_frequency.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "device/decimal_number.h"

namespace gpsdo::device {
namespace {

constexpr int kFractionBits = 32;
constexpr std::uint64_t kFractionMask = 0xFFFFFFFFu;
constexpr int kMaxExponent = 400;

// Unsigned magnitudes as digit strings of equal length, most significant first.
bool lessThan(const std::string& a, const std::string& b) {
  return a < b;  // equal lengths: lexicographic order is numeric order
}

std::string add(const std::string& a, const std::string& b) {
  std::string sum(a.size() + 1, '0');
  int carry = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    const int digit = (a[i] - '0') + (b[i] - '0') + carry;
    sum[i + 1] = static_cast<char>('0' + digit % 10);
    carry = digit / 10;
  }
  sum[0] = static_cast<char>('0' + carry);
  return sum;
}

// a − b for a ≥ b.
std::string subtract(const std::string& a, const std::string& b) {
  std::string difference(a.size(), '0');
  int borrow = 0;
  for (std::size_t i = a.size(); i-- > 0;) {
    int digit = (a[i] - '0') - (b[i] - '0') - borrow;
    borrow = digit < 0 ? 1 : 0;
    difference[i] = static_cast<char>('0' + digit + 10 * borrow);
  }
  return difference;
}

// digits × 10^-decimals as plain text.
std::string plainText(bool negative, std::string digits, std::size_t decimals) {
  if (digits.size() <= decimals) digits.insert(0, decimals - digits.size() + 1, '0');
  std::string integer = digits.substr(0, digits.size() - decimals);
  std::string fraction = digits.substr(digits.size() - decimals);
  integer.erase(0, std::min(integer.find_first_not_of('0'), integer.size() - 1));
  fraction.erase(fraction.find_last_not_of('0') + 1);
  const bool zero = integer == "0" && fraction.empty();
  return (negative && !zero ? "-" : "") + integer + (fraction.empty() ? "" : "." + fraction);
}

// The magnitude of value scaled to 10^-decimals, padded to width digits.
std::string scaled(const ExactDecimal& value, int lowestExponent, std::size_t width) {
  std::string digits = value.digits.empty() ? "0" : value.digits;
  digits.append(static_cast<std::size_t>(value.exponent - lowestExponent), '0');
  digits.insert(0, width - digits.size(), '0');
  return digits;
}

// Texts of frequencies never come near; this bounds the digit strings.
bool withinReach(const ExactDecimal& value) {
  return value.exponent >= -kMaxExponent && value.exponent <= kMaxExponent;
}

// Plain decimal text rounded to that many decimals, half away from zero.
std::string roundedText(const std::string& text, std::size_t decimals) {
  const std::size_t point = text.find('.');
  if (point == std::string::npos || text.size() - point - 1 <= decimals) return text;
  const bool negative = text[0] == '-';
  std::string digits =
      text.substr(negative ? 1 : 0, point - (negative ? 1 : 0)) + text.substr(point + 1, decimals);
  if (text[point + 1 + decimals] >= '5') {
    std::size_t i = digits.size();
    while (i > 0 && digits[i - 1] == '9') digits[--i] = '0';
    if (i == 0) {
      digits.insert(0, "1");
    } else {
      ++digits[i - 1];
    }
  }
  return plainText(negative, digits, decimals);
}

}  // namespace

std::string shortestFrequencyText(const FrequencyWords& words) {
  constexpr std::size_t kEnoughDecimals = 10;
  const std::string exact = exactFrequencyText(words);
  for (std::size_t decimals = 0; decimals <= kEnoughDecimals; ++decimals) {
    std::string text = roundedText(exact, decimals);
    if (encodeFrequency(text, '.') == words) return text;
  }
  return exact;
}

std::string exactFrequencyText(const FrequencyWords& words) {
  const std::int64_t total =
      static_cast<std::int64_t>(words.integer) * (std::int64_t{1} << kFractionBits) +
      static_cast<std::int64_t>(words.fraction);
  const bool negative = total < 0;
  const std::uint64_t magnitude = negative ? std::uint64_t{0} - static_cast<std::uint64_t>(total)
                                           : static_cast<std::uint64_t>(total);
  std::string digits = std::to_string(magnitude >> kFractionBits);
  std::uint64_t rest = magnitude & kFractionMask;
  for (int i = 0; i < kFractionBits; ++i) {
    rest *= 10;
    digits.push_back(static_cast<char>('0' + (rest >> kFractionBits)));
    rest &= kFractionMask;
  }
  return plainText(negative, digits, kFractionBits);
}

std::optional<std::string> exactDifference(std::string_view a, std::string_view b) {
  auto x = parseDecimal(a, '.');
  auto y = parseDecimal(b, '.');
  if (!x || !y || !withinReach(*x) || !withinReach(*y)) return std::nullopt;
  const int lowest = std::min(x->exponent, y->exponent);
  const auto length = [lowest](const ExactDecimal& v) {
    return std::max<std::size_t>(v.digits.size(), 1) +
           static_cast<std::size_t>(v.exponent - lowest);
  };
  const std::size_t width = std::max(length(*x), length(*y));
  const std::string p = scaled(*x, lowest, width);
  const std::string q = scaled(*y, lowest, width);
  const auto decimals = static_cast<std::size_t>(std::max(0, -lowest));
  const std::size_t shift = static_cast<std::size_t>(std::max(0, lowest));
  const auto text = [&](bool negative, const std::string& digits) {
    return plainText(negative, digits + std::string(shift, '0'), decimals);
  };
  if (x->negative != y->negative) return text(x->negative, add(p, q));
  if (lessThan(p, q)) return text(!x->negative, subtract(q, p));
  return text(x->negative, subtract(p, q));
}

}  // namespace gpsdo::device
