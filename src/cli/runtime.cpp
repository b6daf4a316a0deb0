// SPDX-License-Identifier: BSD-3-Clause
#include "cli/runtime.h"

namespace gpsdo::cli {

int Runtime::fail(ExitCode code, const std::string& message) const {
  std::string line = message;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';  // one line, whatever the message holds
  }
  err << "gpsdo-cli: " << line << '\n' << std::flush;
  return toInt(code);
}

}  // namespace gpsdo::cli
