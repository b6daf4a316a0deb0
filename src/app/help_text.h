// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The --help text of QCommandLineParser as the programs mean it, shared by the
// window and the command line: the program's name on the usage line (not the
// path it was started by), and an option with an optional value written the
// way it is taken, with "=".

#include <string>
#include <string_view>

namespace gpsdo::app {

// "Usage: /some/path/gpsdo-cli [options]" becomes "Usage: gpsdo-cli [options]".
std::string withProgramName(std::string help, std::string_view program);

// "--simulate <DEVICES>" becomes "--simulate[=DEVICES]", which has the same
// width and so keeps the columns.
std::string withOptionalValueShown(std::string help, std::string_view option);

}  // namespace gpsdo::app
