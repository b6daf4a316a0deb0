// SPDX-License-Identifier: BSD-3-Clause
#include "cli/runtime.h"

#include "platform/text/quoted_text.h"

namespace gpsdo::cli {

int Runtime::fail(ExitCode code, const std::string& message) const {
  note(message);
  return toInt(code);
}

void Runtime::note(const std::string& message) const {
  std::string line = message;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';  // one line, whatever the message holds
  }
  err << "gpsdo-cli: " << platform::shownText(line) << '\n' << std::flush;
}

}  // namespace gpsdo::cli
