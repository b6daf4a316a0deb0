// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/caption_text.h"

#include <algorithm>
#include <charconv>

namespace gpsdo::gnss {
namespace {

constexpr int kTwoDigits = 10;

bool isZeroText(std::string_view digits) {
  return digits.find_first_not_of("0.") == std::string_view::npos;
}

}  // namespace

CaptionText& CaptionText::append(std::string_view text) {
  const std::size_t n = std::min(text.size(), kCapacity - size_);
  std::copy_n(text.begin(), n, text_.begin() + static_cast<std::ptrdiff_t>(size_));
  size_ += n;
  return *this;
}

CaptionText& CaptionText::appendFixed(double value, int decimals, const ui::NumberLocale& locale) {
  char* const start = text_.data() + size_;
  const auto [end, error] =
      std::to_chars(start, text_.data() + kCapacity, value, std::chars_format::fixed, decimals);
  if (error != std::errc()) return *this;  // does not fit: the caption ends here
  std::string_view written(start, static_cast<std::size_t>(end - start));
  if (written.starts_with('-') && isZeroText(written.substr(1))) {
    std::copy(start + 1, end, start);
    written.remove_suffix(1);
  }
  std::replace(start, start + written.size(), '.', locale.decimalSeparator);
  size_ += written.size();
  return *this;
}

CaptionText& CaptionText::appendTwoDigits(int value) {
  if (value >= 0 && value < kTwoDigits) append("0");
  return appendInteger(value);
}

CaptionText& CaptionText::appendInteger(int value) {
  const auto [end, error] = std::to_chars(text_.data() + size_, text_.data() + kCapacity, value);
  if (error == std::errc()) size_ = static_cast<std::size_t>(end - text_.data());
  return *this;
}

}  // namespace gpsdo::gnss
