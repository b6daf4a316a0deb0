// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Switches the C library to a decimal-comma locale for one test, as Qt does
// with the user's locale at startup, and back to the previous one afterwards.

#include <clocale>
#include <string>

namespace gpsdo::testing {

class DecimalCommaLocale {
 public:
  static constexpr const char* kMissing =
      "no decimal-comma locale: de_DE.UTF-8 is not installed (scripts/setup.sh generates it)";

  DecimalCommaLocale() : previous_(std::setlocale(LC_ALL, nullptr)) {
    // glibc names, then Windows C library names.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "de-DE", "German_Germany.1252"}) {
      if (std::setlocale(LC_ALL, name) == nullptr) continue;
      active_ = *std::localeconv()->decimal_point == ',';
      return;
    }
  }
  ~DecimalCommaLocale() { std::setlocale(LC_ALL, previous_.c_str()); }
  DecimalCommaLocale(const DecimalCommaLocale&) = delete;
  DecimalCommaLocale& operator=(const DecimalCommaLocale&) = delete;

  bool active() const { return active_; }

 private:
  std::string previous_;
  bool active_ = false;
};

}  // namespace gpsdo::testing
