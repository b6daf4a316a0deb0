// SPDX-License-Identifier: BSD-3-Clause
// gpsdo-config: the window on the USB devices, or on simulated ones.

#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/frm_main.h"
#include "app/option_mistakes.h"
#include "build_config.h"
#include "device/supported_models.h"
#include "device/udev_rules.h"
#include "diag/os_version.h"
#include "gnss/satellite_chart.h"
#include "platform/hid/system_hid.h"
#include "platform/null_services.h"
#include "platform/os/sleep_pauser.h"
#include "platform/os/stop_signals.h"
#include "platform/os/system_clock.h"
#include "platform/text/quoted_text.h"
#include "platform/trace/hid_replay.h"
#include "platform/trace/hid_trace.h"
#include "qt/command_line.h"
#include "qt/qt_services.h"
#include "qt/replay_end.h"
#include "qt/screenshot_trigger.h"
#include "qt/startup_report.h"
#include "qt/stop_signal_close.h"
#include "qt/window_system_options.h"
#include "qt/window_widget.h"
#include "share/receiver_sharing.h"
#include "sim/real_time_simulation.h"
#include "sim/simulation_options.h"

#if defined(_WIN32)
#include <windows.h>
#endif

namespace {

using namespace gpsdo;

constexpr int kScreenshotDeadlineMs = 10000;
constexpr double kTwipsPerPixel = 15;

// Why hidapi could not start, when the real devices were asked for.
std::optional<std::string> hidStartFailure;

int fail(const std::string& message) {
  std::fprintf(stderr, "gpsdo-config: %s\n", platform::shownText(message).c_str());
  return 1;
}

// The window shows what a screenshot is for: time, position and satellites.
bool showsLiveData(app::FrmMain& frm) {
  const ui::MainWindow& w = frm.window();
  return !w.UTC.caption().empty() && !w.GPSposition.caption().empty() &&
         frm.chart().satelliteCount() > 0;
}

// A replay that stopped before the window was closed (by a signal, a user, a
// screenshot taken) leaves the run's outcome unknown: exit 1.
bool replayStoppedEarly = false;
bool closing = false;

// The trace of --replay as the device; null, with the reason given, when it cannot be read.
std::unique_ptr<platform::HidBackend> makeReplay(const QString& file) {
  auto replay = std::make_unique<platform::HidReplay>();
  std::string error;
  if (!replay->loadFile(file.toStdString(), error)) {
    fail(error);
    return nullptr;
  }
  replay->setStopHandler([](const std::string& reason) {
    fail("replay stopped: " + reason);
    replayStoppedEarly = !closing;
  });
  return replay;
}

std::unique_ptr<platform::HidBackend> makeDevice(
    const qt::CommandLine& options, const std::vector<sim::SimulatedDeviceSpec>& devices) {
  if (!options.replay.isEmpty()) return makeReplay(options.replay);
  if (options.simulate) return sim::makeRealTimeSimulation(devices);
  return platform::makeSystemHid(device::hidIdFilter(), hidStartFailure);
}

// The window stays up without HID, showing no device; the reason goes to
// stderr and into the trace.
void noteHidStartFailure(platform::HidTrace* trace) {
  if (!hidStartFailure) return;
  fail("HID could not start: " + *hidStartFailure);
  if (trace != nullptr) trace->note("HID could not start: " + *hidStartFailure);
}

share::SharingOptions sharingOptionsOf(const qt::CommandLine& options) {
  share::SharingOptions sharing;
  if (!options.ubxServer.isEmpty()) sharing.server = options.ubxServer.toStdString();
  sharing.writable = options.ubxServerWritable;
  if (!options.ubxRecord.isEmpty()) sharing.record = options.ubxRecord.toStdString();
  return sharing;
}

int run(const qt::CommandLine& options, std::unique_ptr<platform::HidBackend> device) {
  std::unique_ptr<platform::HidTrace> trace;
  if (!options.hidTrace.isEmpty()) {
    trace = std::make_unique<platform::HidTrace>(*device, options.hidTrace.toStdString());
    if (!trace->tracing()) {
      return fail("cannot write the HID trace " +
                  platform::shownPath(options.hidTrace.toStdString()) + ": " + trace->openError());
    }
    trace->onWriteFailure =
        [path = platform::shownPath(options.hidTrace.toStdString())](const std::string& reason) {
          fail("cannot write the HID trace " + path + ": " + reason + "; tracing stopped");
        };
  }
  noteHidStartFailure(trace.get());

  share::ReceiverSharing sharing(trace.get());
  bool recordingStopped = false;
  std::string sharingError;
  const auto say = [](const std::string& line) {
    std::fprintf(stderr, "gpsdo-config: %s\n", platform::shownText(line).c_str());
  };
  if (!sharing.start(sharingOptionsOf(options), say, sharingError, [&](const std::string& reason) {
        say(reason);
        recordingStopped = true;
      })) {
    return fail(sharingError);
  }

  qt::QtEventPump pump;
  platform::SleepPauser pauser;
  qt::QtMessageBox messageBox;
  platform::OsSystemClock osClock(trace.get());
  // Neither a demonstration nor a replay ever sets the computer clock.
  platform::NullSystemClock untouchedClock;
  const bool realDevices = !options.simulate && options.replay.isEmpty();
  qt::QtUrlOpener urlOpener;
  std::unique_ptr<qt::WindowWidget> window;
  app::FrmMain frm(app::Services{
      trace ? *trace : *device, pump, pauser, messageBox,
      realDevices ? static_cast<platform::SystemClock&>(osClock) : untouchedClock, urlOpener,
      qt::systemNumberLocale(), device::buildSupportedDevices(), build::kMakerSite,
      build::kMapService, [] { return diag::getActualWindowsVersion(); },
      [&window] { window->showCentred(); }, kTwipsPerPixel, sharing.observer()});
  sharing.acceptFrames({[&frm](std::uint8_t messageClass, std::uint8_t messageId,
                               std::span<const std::uint8_t> payload) {
                          return frm.passUbx(messageClass, messageId, payload);
                        },
                        [&frm] { return frm.passUbxRoom(); },
                        [&frm] { return frm.link().connection; }});

  window = std::make_unique<qt::WindowWidget>(frm.window());
  messageBox.setParent(window.get());
  window->onClose = [&frm, &trace] {
    closing = true;
    if (trace) trace->note(std::string(platform::kStopRequestedNote));
    frm.unload();
  };
  std::unique_ptr<qt::ReplayEnd> replayEnd;
  if (const auto* replay = dynamic_cast<const platform::HidReplay*>(device.get()))
    replayEnd = std::make_unique<qt::ReplayEnd>(*window, *replay);
  window->setChartFigures([&frm] {
    return qt::ChartFigures{frm.chart().satelliteCount(), frm.chart().averageCno()};
  });
  if (options.reportStartup) qt::reportFirstPaint(*window);
  std::unique_ptr<qt::ScreenshotTrigger> screenshot;
  if (!options.screenshot.isEmpty()) {
    screenshot = std::make_unique<qt::ScreenshotTrigger>(
        *window, options.screenshot, [&frm] { return showsLiveData(frm); }, kScreenshotDeadlineMs);
  }

  qt::StopSignalClose stopSignalClose(*window);
  frm.load();
  stopSignalClose.closeFromEventLoop();
  const int status = QApplication::exec();
  window.reset();  // before the window model it observes
  sharing.finish();
  if (trace) trace->finish();
  if (screenshot && !screenshot->saved()) {
    return fail("cannot save the screenshot " +
                platform::shownPath(options.screenshot.toStdString()));
  }
  if (replayStoppedEarly) return EXIT_FAILURE;
  if (trace && trace->writeFailed() && status == 0) return EXIT_FAILURE;
  if (recordingStopped && status == 0) return EXIT_FAILURE;
  return status;
}

void setIdentity() {
  QCoreApplication::setApplicationName(QStringLiteral("gpsdo-config"));
  QCoreApplication::setApplicationVersion(QString::fromLatin1(build::kVersion));
}

void describe(QCommandLineParser& parser) {
  qt::describeOptions(parser, QString::fromStdString(sim::simulateOptionHelp()));
}

// As gpsdo-cli's: a mistake on the command line, not a failure of the run.
constexpr int kUsageExitCode = 2;

// Exits with the usage error, as the full parse would but without a display.
[[noreturn]] void usageError(const std::string& message) {
  fail(message);
  std::exit(kUsageExitCode);
}

std::vector<std::string> plainArguments(const QStringList& arguments) {
  std::vector<std::string> plain;
  for (const QString& argument : arguments) plain.push_back(argument.toStdString());
  return plain;
}

// The mistakes the parser would not explain, said as gpsdo-cli says them.
void refuseMisreadOptions(const QStringList& arguments, const QCommandLineParser& parser) {
  const std::vector<std::string> plain = plainArguments(arguments);
  const auto spaced =
      app::optionalValueAfterASpace(plain, "--simulate", "devices", [](const std::string& next) {
        std::vector<sim::SimulatedDeviceSpec> devices;
        std::string error;
        return sim::parseSimulateOption(next, devices, error);
      });
  if (spaced) usageError(*spaced + " (see --help)");
  const auto taken = app::optionTakenForAValue(
      plainArguments(qt::withOptionalValues(arguments)), parser.helpText().toStdString(),
      [&parser](const std::string& name) {
        return !parser.values(QString::fromStdString(name)).isEmpty();
      });
  if (taken) usageError(*taken + " (see --help)");
}

// A window program has no console of its own: what it prints goes to the
// console it was started from, unless its output is redirected.
void useParentConsole() {
#if defined(_WIN32)
  const auto redirected = [](DWORD stream) {
    const HANDLE handle = GetStdHandle(stream);
    return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
           GetFileType(handle) != FILE_TYPE_UNKNOWN;
  };
  const bool outRedirected = redirected(STD_OUTPUT_HANDLE);
  const bool errRedirected = redirected(STD_ERROR_HANDLE);
  if (!AttachConsole(ATTACH_PARENT_PROCESS)) return;
  if (!outRedirected) std::freopen("CONOUT$", "w", stdout);
  if (!errRedirected) std::freopen("CONOUT$", "w", stderr);
#endif
}

// --help, --version, --print-udev-rules and usage errors need no display:
// answered before the window system is opened. Its own options are left to it.
// Help and version are printed here rather than by the parser, which on
// Windows shows them in a message box unless it finds a console window.
// Returns the device to open: the USB devices, the simulated ones or a
// replayed trace, made here too so that an unreadable trace is said without one.
std::unique_ptr<platform::HidBackend> answerWithoutDisplay(int argc, char** argv) {
  const QCoreApplication core(argc, argv);
  setIdentity();
  QCommandLineParser parser;
  describe(parser);
  const QStringList own = qt::withoutWindowSystemOptions(QCoreApplication::arguments());
  const bool parsed = parser.parse(qt::withOptionalValues(own));
  refuseMisreadOptions(own, parser);
  if (!parsed) {
    usageError(
        platform::boundedText(parser.errorText().toStdString(), 2 * platform::kQuotedLength));
  }
  if (!parser.positionalArguments().isEmpty()) {
    usageError("unexpected argument " +
               platform::quotedValue(parser.positionalArguments().first().toStdString()) +
               " (see --help)");
  }
  if (const qt::CommandLine line = qt::commandLineOf(parser);
      line.ubxServerWritable && line.ubxServer.isEmpty()) {
    usageError("--ubx-server-writable needs --ubx-server (see --help)");
  }
  if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) {
    std::fputs(qt::helpText(parser).toLocal8Bit().constData(), stdout);
    if (parser.isSet(QStringLiteral("help-all"))) std::fputs(qt::windowSystemHelp(), stdout);
    std::exit(EXIT_SUCCESS);
  }
  if (parser.isSet(QStringLiteral("version"))) {
    std::printf("%s %s\n", qPrintable(QCoreApplication::applicationName()),
                qPrintable(QCoreApplication::applicationVersion()));
    std::exit(EXIT_SUCCESS);
  }
  const qt::CommandLine line = qt::commandLineOf(parser);
  if (line.printUdevRules) {
    std::fputs(device::udevRules().c_str(), stdout);
    std::exit(EXIT_SUCCESS);
  }
  std::vector<sim::SimulatedDeviceSpec> devices;
  std::string error;
  if (line.simulate &&
      !sim::parseSimulateOption(line.simulateDevices.toStdString(), devices, error)) {
    usageError(error);
  }
  if (line.simulate && !line.replay.isEmpty()) {
    usageError("--replay and --simulate exclude each other (see --help)");
  }
  std::unique_ptr<platform::HidBackend> device = makeDevice(line, devices);
  if (!device) std::exit(EXIT_FAILURE);
  return device;
}

}  // namespace

int main(int argc, char** argv) {
#if !defined(_WIN32)
  // On Windows, where the event loop has nothing to watch for them, Ctrl-C in
  // the console the window was started from still ends it at once.
  platform::catchStopSignals();
#endif
  useParentConsole();
  std::unique_ptr<platform::HidBackend> device = answerWithoutDisplay(argc, argv);
  QApplication app(argc, argv);
  setIdentity();
  // Lets the desktop find the installed entry, and with it the icon, for the window.
  QGuiApplication::setDesktopFileName(QString::fromLatin1(build::kAppId));

  QCommandLineParser parser;
  describe(parser);
  parser.process(qt::withOptionalValues(QApplication::arguments()));
  return run(qt::commandLineOf(parser), std::move(device));
}
