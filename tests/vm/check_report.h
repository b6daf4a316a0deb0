// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One line per check on stdout ("PASS name" or "FAIL name: detail"), notes
// for what the real stack shows but nothing asserts, and the verdict line
// that the virtual machine's runner looks for.

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace gpsdo::vmtest {

class CheckReport {
 public:
  // Returns passed, so that a step can stop when what follows depends on it.
  bool check(std::string_view name, bool passed, const std::string& detail = {});
  void note(std::string_view name, const std::string& detail);
  // Prints "VERDICT: PASS" or "VERDICT: FAIL"; the process exit code.
  int verdict() const;

 private:
  int checks_ = 0;
  int failures_ = 0;
};

std::string hex(std::span<const std::uint8_t> bytes);

}  // namespace gpsdo::vmtest
