#pragma once
// The commands of gpsdo-cli: each adds its own options to the parser and runs.

#include <QCommandLineParser>
#include <QString>
#include <vector>

#include "cli/command_context.h"

namespace gpsdo::cli {

struct Command {
  const char* name;
  const char* synopsis;  // after the name, e.g. "KEY=VALUE..."
  const char* summary;   // one line for the list of commands
  void (*describe)(QCommandLineParser& parser);
  int (*run)(CommandContext& context);
};

// Every command, in the order --help lists them.
const std::vector<Command>& commands();

void describeList(QCommandLineParser& parser);
int runList(CommandContext& context);
void describeStatus(QCommandLineParser& parser);
int runStatus(CommandContext& context);

// The --json option that list, status and watch share.
void addJsonOption(QCommandLineParser& parser);

}  // namespace gpsdo::cli
