// SPDX-License-Identifier: BSD-3-Clause
#include "app/help_text.h"

namespace gpsdo::app {

std::string withProgramName(std::string help, std::string_view program) {
  constexpr std::string_view kUsage = "Usage: ";
  if (help.compare(0, kUsage.size(), kUsage) != 0) return help;
  const std::size_t end = help.find_first_of(" \n", kUsage.size());
  if (end == std::string::npos) return help;
  return help.replace(kUsage.size(), end - kUsage.size(), program);
}

std::string withOptionalValueShown(std::string help, std::string_view option) {
  const std::string shown = std::string(option) + " <";
  for (std::size_t at = help.find(shown); at != std::string::npos; at = help.find(shown, at)) {
    const std::size_t close = help.find('>', at);
    if (close == std::string::npos) break;
    const std::size_t value = at + shown.size();
    help.replace(at + option.size(), close + 1 - at - option.size(),
                 "[=" + help.substr(value, close - value) + "]");
    at = close + 1;
  }
  return help;
}

}  // namespace gpsdo::app
