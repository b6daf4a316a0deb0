// SPDX-License-Identifier: BSD-3-Clause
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

void describeSet(QCommandLineParser& parser);
int runSet(CommandContext& context);
void describeFactoryReset(QCommandLineParser& parser);
int runFactoryReset(CommandContext& context);
void describeBlink(QCommandLineParser& parser);
int runBlink(CommandContext& context);

void describeSettings(QCommandLineParser& parser);
int runSettings(CommandContext& context);
void describeWatch(QCommandLineParser& parser);
int runWatch(CommandContext& context);

void describeServe(QCommandLineParser& parser);
int runServe(CommandContext& context);
void describeRecord(QCommandLineParser& parser);
int runRecord(CommandContext& context);

struct SettingsRequest;
// Checks the request against the device, sets it through the window, reads
// back, prints what the device holds; the exit code.
int setSettings(CommandContext& context, DeviceSession& session, const SettingsRequest& request);
// Prints the settings the window loaded last (--json: as JSON).
void printHeldSettings(CommandContext& context, DeviceSession& session);

// The --json option that list, status and watch share.
void addJsonOption(QCommandLineParser& parser);

}  // namespace gpsdo::cli
