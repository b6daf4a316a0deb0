// SPDX-License-Identifier: BSD-3-Clause
#include "app/optional_values.h"

namespace gpsdo::app {

std::vector<std::string> withOptionalValue(const std::vector<std::string>& arguments,
                                           std::string_view option) {
  std::vector<std::string> result;
  bool options = true;
  for (const std::string& argument : arguments) {
    const bool bare = options && argument == option;
    options = options && argument != "--";
    result.push_back(bare ? argument + "=" : argument);
  }
  return result;
}

}  // namespace gpsdo::app
