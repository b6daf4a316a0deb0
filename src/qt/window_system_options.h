// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The options that QApplication takes for itself (-platform NAME, -style=NAME,
// -reverse, ...), so that the program's own options can be checked before a
// window system is opened.

#include <QStringList>

namespace gpsdo::qt {

// The arguments without the window system's options and their values.
QStringList withoutWindowSystemOptions(const QStringList& arguments);

// What --help-all adds to --help: these options, described. Qt would list them
// only once a window system is open, which --help-all must not need.
const char* windowSystemHelp();

}  // namespace gpsdo::qt
