// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// gpsdo-cli as a function: parses the command line (arguments[0] is the
// program), runs the command, returns the exit code.

#include <QStringList>

#include "cli/runtime.h"

namespace gpsdo::cli {

int runCli(const QStringList& arguments, const Runtime& runtime);

}  // namespace gpsdo::cli
