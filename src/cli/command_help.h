// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Every command's description and own options in one text, for
// gpsdo-cli --help-all and so for the manual page that help2man makes of it.

#include <string>

namespace gpsdo::cli {

// One block per command: "Command NAME:", its description indented, then its
// options as its --help lists them (without the options all commands share).
std::string everyCommandsHelp();

}  // namespace gpsdo::cli
