// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The program's options.

#include <QCommandLineParser>
#include <QString>
#include <QStringList>

namespace gpsdo::qt {

struct CommandLine {
  bool simulate = false;
  QString simulateDevices;  // empty: the default simulation
  QString hidTrace;         // empty: no trace
  QString replay;           // a HID trace played back as the device; empty: none
  QString screenshot;       // empty: a normal run
  bool reportStartup = false;
  bool printUdevRules = false;  // answered without a display, like --help
  QString ubxServer;            // [ADDRESS:]PORT; empty: no server
  bool ubxServerWritable = false;
  QString ubxRecord;  // empty: no recording
};

// Adds the options, --help and --version; simulateHelp describes DEVICES.
void describeOptions(QCommandLineParser& parser, const QString& simulateHelp);

// The parser's help text with the program's name on the usage line and
// --simulate[=DEVICES] written as it is taken.
QString helpText(const QCommandLineParser& parser);

// QCommandLineParser has no optional values: a bare --simulate becomes
// --simulate= so that it can still take one as --simulate=DEVICES.
QStringList withOptionalValues(const QStringList& arguments);

// The options of a parser that has processed the arguments.
CommandLine commandLineOf(const QCommandLineParser& parser);

}  // namespace gpsdo::qt
