// SPDX-License-Identifier: BSD-3-Clause
#include "tests/vm/check_report.h"

#include <cstdio>

namespace gpsdo::vmtest {

bool CheckReport::check(std::string_view name, bool passed, const std::string& detail) {
  ++checks_;
  if (!passed) ++failures_;
  std::printf("%s %.*s%s%s\n", passed ? "PASS" : "FAIL", static_cast<int>(name.size()), name.data(),
              detail.empty() ? "" : ": ", detail.c_str());
  std::fflush(stdout);
  return passed;
}

void CheckReport::note(std::string_view name, const std::string& detail) {
  std::printf("NOTE %.*s: %s\n", static_cast<int>(name.size()), name.data(), detail.c_str());
  std::fflush(stdout);
}

int CheckReport::verdict() const {
  const bool passed = checks_ > 0 && failures_ == 0;
  std::printf("%d checks, %d failed\nVERDICT: %s\n", checks_, failures_, passed ? "PASS" : "FAIL");
  std::fflush(stdout);
  return passed ? 0 : 1;
}

std::string hex(std::span<const std::uint8_t> bytes) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  for (const std::uint8_t byte : bytes) {
    if (!text.empty()) text += ' ';
    text += kDigits[byte >> 4];
    text += kDigits[byte & 0x0F];
  }
  return text;
}

}  // namespace gpsdo::vmtest
