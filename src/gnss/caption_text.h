// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Captions of the navigation labels assembled in a fixed buffer, with the
// display patterns "0.000000", "0" and "00" written in place: the same text
// as ui::formatFixed and ui::formatTwoDigits, without a string or printf per
// message.

#include <array>
#include <cstddef>
#include <string_view>

#include "ui/model/display_format.h"

namespace gpsdo::gnss {

class CaptionText {
 public:
  static constexpr std::size_t kCapacity = 64;

  CaptionText& append(std::string_view text);
  // That many decimals, rounded; a value that rounds to zero has no sign.
  CaptionText& appendFixed(double value, int decimals, const ui::NumberLocale& locale);
  // At least two digits, with a leading zero.
  CaptionText& appendTwoDigits(int value);
  CaptionText& appendInteger(int value);

  std::string_view view() const { return {text_.data(), size_}; }

 private:
  std::array<char, kCapacity> text_{};
  std::size_t size_ = 0;
};

}  // namespace gpsdo::gnss
