// SPDX-License-Identifier: BSD-3-Clause
#include "cli/cli.h"

#include <QCommandLineParser>
#include <algorithm>
#include <string_view>

#include "app/help_text.h"
#include "app/option_mistakes.h"
#include "app/optional_values.h"
#include "build_config.h"
#include "cli/command_help.h"
#include "cli/commands.h"
#include "device/udev_rules.h"
#include "platform/text/quoted_text.h"
#include "platform/trace/hid_replay.h"
#include "platform/trace/hid_trace.h"
#include "sim/simulation_options.h"

namespace gpsdo::cli {
namespace {

const QString kSimulate = QStringLiteral("simulate");
const QString kSerial = QStringLiteral("serial");
const QString kReplay = QStringLiteral("replay");
const QString kHidTrace = QStringLiteral("hid-trace");

void addCommonOptions(QCommandLineParser& parser) {
  parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  parser.addHelpOption();
  parser.addOptions({
      {kSimulate,
       QStringLiteral("Simulated devices instead of the USB devices: --simulate, or "
                      "--simulate=DEVICES as gpsdo-cli --help describes."),
       QStringLiteral("DEVICES")},
      {kSerial,
       QStringLiteral("The device with this serial number (needed when several are "
                      "attached)."),
       QStringLiteral("SN")},
      {kReplay,
       QStringLiteral("Play the HID trace FILE (from --hid-trace) back as the device: each "
                      "request is answered from the trace in order, until one differs."),
       QStringLiteral("FILE")},
      {kHidTrace, QStringLiteral("Write every HID request and its result to FILE."),
       QStringLiteral("FILE")},
  });
}

std::string helpOf(const QCommandLineParser& parser) {
  return app::withOptionalValueShown(
      app::withProgramName(parser.helpText().toStdString(), "gpsdo-cli"), "--simulate");
}

// A synopsis of options only, or none, means no positional arguments.
bool takesArguments(const Command& command) {
  return command.synopsis[0] != '\0' && command.synopsis[0] != '-';
}

// --help-all too: Qt lists it, and a command must never run in its place.
bool wantsHelp(const QCommandLineParser& parser) {
  return parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"));
}

// The first argument that is neither an option nor an option's value.
int commandIndex(const QStringList& arguments) {
  for (int i = 1; i < arguments.size(); ++i) {
    const QString& argument = arguments[i];
    if (argument == QStringLiteral("--serial") || argument == QStringLiteral("--replay") ||
        argument == QStringLiteral("--hid-trace")) {
      ++i;
    } else if (argument == QStringLiteral("--")) {
      return i + 1 < arguments.size() ? i + 1 : -1;
    } else if (!argument.startsWith('-')) {
      return i;
    }
  }
  return -1;
}

// Qt's error names the option as given, however long: escaped and cut.
constexpr std::size_t kLongestParserError = 2 * platform::kQuotedLength;

std::string boundedParserError(const QCommandLineParser& parser) {
  return platform::boundedText(parser.errorText().toStdString(), kLongestParserError);
}

// "set KEY=VALUE...", or the bare name of a command without arguments.
QString usageOf(const Command& command) {
  const QString name = QString::fromLatin1(command.name);
  const QString synopsis = QString::fromLatin1(command.synopsis);
  return synopsis.isEmpty() ? name : name + ' ' + synopsis;
}

QString generalDescription() {
  QString text = QStringLiteral(
      "Reads, sets and monitors USB GNSS-disciplined clock sources from the command line.\n"
      "Run gpsdo-cli COMMAND --help for a command's options.\n\nCommands:\n");
  for (const Command& command : commands()) {
    text += QStringLiteral("  %1\n      %2\n")
                .arg(usageOf(command), QString::fromLatin1(command.summary));
  }
  text += QStringLiteral(
      "\nExit codes: 0 success, 1 other failure, 2 usage error, 3 no device, 4 several devices "
      "without --serial (or with the serial number given), 5 access denied, 6 the device does not "
      "hold what was set, 7 the device's model or firmware lacks a setting.\n\n"
      "--simulate=DEVICES: ");
  return text + QString::fromStdString(sim::simulateOptionHelp());
}

int generalHelp(const QStringList& arguments, const Runtime& runtime) {
  QCommandLineParser parser;
  addCommonOptions(parser);
  parser.addVersionOption();
  const QCommandLineOption printUdevRules(
      QStringLiteral("print-udev-rules"),
      QStringLiteral("Print the udev rule that gives the devices to the logged-in user and the "
                     "plugdev group, for /etc/udev/rules.d/ where the package is not installed."));
  parser.addOption(printUdevRules);
  parser.setApplicationDescription(generalDescription());
  parser.addPositionalArgument(QStringLiteral("command"), QStringLiteral("What to do."),
                               QStringLiteral("COMMAND [ARGUMENTS...]"));
  if (!parser.parse(arguments)) return runtime.fail(ExitCode::Usage, boundedParserError(parser));
  if (parser.isSet(QStringLiteral("version"))) {
    runtime.out << "gpsdo-cli " << build::kVersion << '\n' << std::flush;
    return toInt(ExitCode::Success);
  }
  if (parser.isSet(printUdevRules)) {
    runtime.out << device::udevRules() << std::flush;
    return toInt(ExitCode::Success);
  }
  if (wantsHelp(parser)) {
    // --help-all adds every command's options: the manual page is made of it.
    const bool all = parser.isSet(QStringLiteral("help-all"));
    runtime.out << helpOf(parser) << (all ? everyCommandsHelp() : "") << std::flush;
    return toInt(ExitCode::Success);
  }
  return runtime.fail(ExitCode::Usage, "no command given (see gpsdo-cli --help)");
}

const Command* findCommand(const QString& name) {
  const auto& table = commands();
  const auto found = std::find_if(table.begin(), table.end(), [&](const Command& command) {
    return name == QString::fromLatin1(command.name);
  });
  return found == table.end() ? nullptr : &*found;
}

// The trace of --replay as the device; null, with error set, when it cannot be read.
std::unique_ptr<platform::HidReplay> makeReplay(const QString& file, const Runtime& runtime,
                                                std::string& error) {
  auto replay = std::make_unique<platform::HidReplay>();
  if (!replay->loadFile(file.toStdString(), error)) return nullptr;
  replay->setStopHandler(
      [&runtime](const std::string& reason) { runtime.note("replay stopped: " + reason); });
  return replay;
}

// A replay runs on a clock of its own that only the command's sleeps move on,
// so that the same trace meets the same requests however fast the computer
// is; a replay that stopped ends the command, and so does the point where the
// traced run was asked to stop.
struct ReplayClock {
  std::int64_t nowMs = 0;
};

Runtime replayRuntime(const Runtime& runtime, const platform::HidReplay& replay,
                      ReplayClock& clock) {
  Runtime replayed = runtime;
  replayed.nowMs = [&clock] { return clock.nowMs; };
  replayed.sleepMs = [&clock](int ms) { clock.nowMs += ms; };
  replayed.stopRequested = [&runtime, &replay] {
    return runtime.stopRequested() || replay.stopped() || replay.stopAsked();
  };
  replayed.ownClock = true;
  return replayed;
}

// The first stop request the command sees goes into the trace, for its replay.
void noteStopRequest(Runtime& runtime, platform::TraceNotes& trace) {
  runtime.stopRequested = [asked = runtime.stopRequested, &trace, noted = false]() mutable {
    const bool stop = asked();
    if (stop && !noted) trace.note(std::string(platform::kStopRequestedNote));
    noted = noted || stop;
    return stop;
  };
}

int runCommand(const Command& command, const QCommandLineParser& parser, QStringList positional,
               const Runtime& runtime) {
  positional.removeFirst();
  if (!takesArguments(command) && !positional.isEmpty()) {
    return runtime.fail(ExitCode::Usage,
                        "unexpected argument " +
                            platform::quotedValue(positional.first().toStdString()) +
                            " (see gpsdo-cli " + command.name + " --help)");
  }
  QStringList serials = parser.values(kSerial);
  serials.removeDuplicates();
  if (serials.size() > 1 && std::string_view(command.name) != "serve") {
    return runtime.fail(ExitCode::Usage,
                        "--serial given more than once: only serve --metrics follows several "
                        "devices");
  }
  std::vector<sim::SimulatedDeviceSpec> simulated;
  std::string error;
  const bool simulate = parser.isSet(kSimulate);
  if (simulate &&
      !sim::parseSimulateOption(parser.value(kSimulate).toStdString(), simulated, error))
    return runtime.fail(ExitCode::Usage, error);
  const bool replay = parser.isSet(kReplay);
  if (simulate && replay)
    return runtime.fail(ExitCode::Usage, "--replay and --simulate exclude each other");
  std::unique_ptr<platform::HidReplay> replayed =
      replay ? makeReplay(parser.value(kReplay), runtime, error) : nullptr;
  const std::unique_ptr<platform::HidBackend> device =
      replay ? nullptr : runtime.makeBackend(simulate, simulated);
  // A backend that cannot start has said why itself.
  if (!replayed && !device)
    return error.empty() ? toInt(ExitCode::Failure) : runtime.fail(ExitCode::Failure, error);
  ReplayClock clock;
  Runtime commandRuntime = replayed ? replayRuntime(runtime, *replayed, clock) : runtime;
  platform::HidBackend& source = replayed ? *replayed : *device;
  std::unique_ptr<platform::HidTrace> trace;
  if (parser.isSet(kHidTrace)) {
    trace = std::make_unique<platform::HidTrace>(source, parser.value(kHidTrace).toStdString());
    const std::string path = platform::shownPath(parser.value(kHidTrace).toStdString());
    if (!trace->tracing()) {
      return runtime.fail(ExitCode::Failure,
                          "cannot write the HID trace " + path + ": " + trace->openError());
    }
    trace->onWriteFailure = [&runtime, path](const std::string& reason) {
      runtime.fail(ExitCode::Failure,
                   "cannot write the HID trace " + path + ": " + reason + "; tracing stopped");
    };
  }
  platform::HidBackend& hid = trace ? *trace : source;
  if (trace) noteStopRequest(commandRuntime, *trace);
  CommandContext context{commandRuntime,
                         parser,
                         positional,
                         hid,
                         device::SupportedDevices{build::kVendorId, build::kDualOutputProductId,
                                                  build::kSingleOutputProductId},
                         std::nullopt};
  if (parser.isSet(kSerial)) context.serialNumber = parser.value(kSerial).toStdString();
  const int status = command.run(context);
  if (trace) trace->finish();
  // A replay that stopped early leaves the command's outcome unknown.
  if (replayed && replayed->stoppedEarly()) return toInt(ExitCode::Failure);
  if (trace && trace->writeFailed() && status == toInt(ExitCode::Success))
    return toInt(ExitCode::Failure);
  return status;
}

// A device list written after a space, which would be taken for a command or
// an argument: "--simulate dual:1.07".
std::optional<std::string> spacedSimulateValue(const std::vector<std::string>& arguments) {
  return app::optionalValueAfterASpace(arguments, "--simulate", "devices",
                                       [](const std::string& next) {
                                         std::vector<sim::SimulatedDeviceSpec> devices;
                                         std::string error;
                                         return !findCommand(QString::fromStdString(next)) &&
                                                sim::parseSimulateOption(next, devices, error);
                                       });
}

// "serve --metrics --simulate": the parser took the next option for the value.
std::optional<std::string> optionTakenForAValue(const QStringList& arguments,
                                                const QCommandLineParser& parser) {
  std::vector<std::string> plain;
  for (const QString& argument : arguments) plain.push_back(argument.toStdString());
  return app::optionTakenForAValue(plain, parser.helpText().toStdString(),
                                   [&parser](const std::string& name) {
                                     return !parser.values(QString::fromStdString(name)).isEmpty();
                                   });
}

int runArguments(const QStringList& rawArguments, const Runtime& runtime) {
  std::vector<std::string> plain;
  for (const QString& argument : rawArguments) plain.push_back(argument.toStdString());
  if (const auto spaced = spacedSimulateValue(plain)) {
    return runtime.fail(ExitCode::Usage, *spaced + " (see gpsdo-cli --help)");
  }
  QStringList arguments;
  for (const std::string& argument : app::withOptionalValue(plain, "--simulate")) {
    arguments << QString::fromStdString(argument);
  }
  const int at = commandIndex(arguments);
  if (at < 0) return generalHelp(arguments, runtime);
  const Command* command = findCommand(arguments[at]);
  if (command == nullptr) {
    return runtime.fail(ExitCode::Usage, "unknown command " +
                                             platform::quotedValue(arguments[at].toStdString()) +
                                             " (see gpsdo-cli --help)");
  }
  QCommandLineParser parser;
  addCommonOptions(parser);
  parser.addPositionalArgument(QString::fromLatin1(command->name),
                               QString::fromLatin1(command->summary), usageOf(*command));
  command->describe(parser);
  if (!parser.parse(arguments)) {
    return runtime.fail(ExitCode::Usage, boundedParserError(parser) + " (see gpsdo-cli " +
                                             command->name + " --help)");
  }
  if (wantsHelp(parser)) {
    runtime.out << helpOf(parser) << std::flush;
    return toInt(ExitCode::Success);
  }
  if (const auto taken = optionTakenForAValue(arguments, parser)) {
    return runtime.fail(ExitCode::Usage, *taken + " (see gpsdo-cli " + command->name + " --help)");
  }
  return runCommand(*command, parser, parser.positionalArguments(), runtime);
}

}  // namespace

// Output that cannot be written (a full disk, a closed pipe) ends the command
// and its success: a script must not take a lost settings file for a saved one.
int runCli(const QStringList& arguments, const Runtime& runtime) {
  Runtime guarded = runtime;
  guarded.stopRequested = [&runtime] { return runtime.stopRequested() || !runtime.out; };
  const int code = runArguments(arguments, guarded);
  runtime.out.flush();
  if (!runtime.out && code == toInt(ExitCode::Success)) {
    return runtime.fail(ExitCode::Failure, "cannot write the standard output");
  }
  return code;
}

}  // namespace gpsdo::cli
