// SPDX-License-Identifier: BSD-3-Clause
#include "cli/command_help.h"

#include <QCommandLineParser>

#include "cli/commands.h"

namespace gpsdo::cli {
namespace {

// The lines of Qt's "Options:" block, up to the blank line that ends it.
QString optionLines(const QString& help) {
  const QString heading = QStringLiteral("\nOptions:\n");
  const qsizetype start = help.indexOf(heading);
  if (start < 0) return {};
  const qsizetype from = start + heading.size();
  const qsizetype end = help.indexOf(QStringLiteral("\n\n"), from);
  return help.mid(from, end < 0 ? -1 : end - from + 1);
}

std::string commandHelp(const Command& command) {
  QCommandLineParser parser;
  command.describe(parser);
  return std::string("Command ") + command.name + ":\n  " +
         parser.applicationDescription().toStdString() + "\n\n" +
         optionLines(parser.helpText()).toStdString();
}

}  // namespace

std::string everyCommandsHelp() {
  std::string help;
  for (const Command& command : commands()) help += "\n" + commandHelp(command);
  return help;
}

}  // namespace gpsdo::cli
