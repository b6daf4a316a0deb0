// SPDX-License-Identifier: BSD-3-Clause
#include "cli/headless_services.h"

namespace gpsdo::cli {

void KeptMessage::showInformation(const std::string& title, const std::string& text) {
  std::string line = title + ": ";
  for (const char c : text) {
    if (c == '\n') {
      line += ' ';
    } else if (c != '\r') {
      line += c;
    }
  }
  message_ = line;
}

}  // namespace gpsdo::cli
