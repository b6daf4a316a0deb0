// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Command-line parsers without optional values (QCommandLineParser): a bare
// option becomes "option=" so that it can still take one as option=VALUE.
// "--" ends the options. Shared by the window's and the command line's parsing.

#include <string>
#include <string_view>
#include <vector>

namespace gpsdo::app {

std::vector<std::string> withOptionalValue(const std::vector<std::string>& arguments,
                                           std::string_view option);

}  // namespace gpsdo::app
