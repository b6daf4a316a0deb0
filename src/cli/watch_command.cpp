// SPDX-License-Identifier: BSD-3-Clause
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

#include "cli/commands.h"
#include "cli/device_snapshot.h"
#include "cli/snapshot_json.h"
#include "cli/snapshot_text.h"
#include "platform/text/quoted_text.h"

namespace gpsdo::cli {
namespace {

// Prints the live state of one device at a fixed interval until the count is reached or a stop is
// requested. runWatch checks the options before it awaits a device, then alternates
// Watcher::runInterval, which runs the session and reports losses and returns, with printState,
// which prints one line. The loaded_ flag links the two: runInterval updates it and printState
// reads it. Each line is flushed at once, so a reader on a pipe sees it without delay.
constexpr double kShortestIntervalS = 0.1;
constexpr double kLongestIntervalS = 86400;

class Watcher {
 public:
  Watcher(CommandContext& context, DeviceSession& session)
      : context_(context), session_(session), json_(context.isSet("json")) {}

  // Runs the session for one interval, telling of every unplugging and return.
  void runInterval(std::int64_t intervalMs) {
    const Runtime& runtime = context_.runtime;
    // The end is fixed once, so events do not stretch the interval: with 1000 ms and an unplugging
    // after 400, the next pass gets the remaining 600.
    const std::int64_t end = runtime.nowMs() + intervalMs;
    while (runtime.nowMs() < end && !runtime.stopRequested()) {
      runSessions(runtime, {&session_}, end - runtime.nowMs(),
                  [this] { return session_.loaded() != loaded_; });
      // runSessions may also return because the time is up or a stop was requested, so the change
      // is tested again before an event is printed.
      if (session_.loaded() != loaded_) {
        // Must be set before printEvent, whose text form chooses its words by loaded_.
        loaded_ = session_.loaded();
        printEvent(loaded_ ? "replugged" : "unplugged");
      }
    }
  }

  void printState() {
    const DeviceSnapshot snapshot = takeSnapshot(session_);
    // "connected" in this output means that live data can be shown: it is false for a loaded
    // session whose snapshot has no live part.
    const bool live = snapshot.live && loaded_;
    if (json_) {
      QJsonObject object{{"serial", serial()}, {"connected", live}};
      if (live) object.insert("live", liveJson(*snapshot.live));
      print(object);
    } else {
      context_.runtime.out << platform::shownText(session_.serialNumber()) << ": "
                           << (live ? liveLine(*snapshot.live) : "not connected") << '\n'
                           << std::flush;
    }
  }

 private:
  QString serial() const { return QString::fromStdString(session_.serialNumber()); }

  void print(const QJsonObject& object) {
    // Compact JSON has no line breaks and none at its end, so the added one gives exactly one
    // object per line.
    context_.runtime.out << QJsonDocument(object).toJson(QJsonDocument::Compact).toStdString()
                         << '\n'
                         << std::flush;
  }

  void printEvent(const char* event) {
    if (json_) {
      print({{"serial", serial()}, {"event", QString::fromLatin1(event)}});
      return;
    }
    context_.runtime.out << platform::shownText(session_.serialNumber()) << ": "
                         << (loaded_ ? "plugged in again" : "unplugged; waiting for it to return")
                         << '\n'
                         << std::flush;
  }

  CommandContext& context_;
  DeviceSession& session_;
  bool json_;
  // Starts as true, so a session that is loaded throughout causes no event, and one found not
  // loaded is reported as unplugged.
  bool loaded_ = true;
};

}  // namespace

void describeWatch(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Prints the live state (Status line, UTC, position, satellites, average C/N0, clock "
      "drift) once per interval, one line each (--json: one JSON object per line), until "
      "interrupted. Waits for the device when none is attached yet; when the device is "
      "unplugged it says so, waits for it and goes on."));
  addJsonOption(parser);
  parser.addOptions({
      {QStringLiteral("interval"),
       QStringLiteral("Seconds between lines, from 0.1 to 86400 (default 1)."), QStringLiteral("S"),
       QStringLiteral("1")},
      {QStringLiteral("count"), QStringLiteral("Stop after N lines."), QStringLiteral("N")},
  });
}

int runWatch(CommandContext& context) {
  bool ok = false;
  const double interval = context.value("interval").toDouble(&ok);
  // The range test is negated as a whole to refuse "nan" too: it parses as a number, but every
  // comparison with it is false.
  if (!ok || !(interval >= kShortestIntervalS && interval <= kLongestIntervalS)) {
    return context.fail(ExitCode::Usage, "--interval: expected seconds from 0.1 to 86400");
  }
  // A negative count means no limit; a given count is at least 1.
  int count = -1;
  if (context.isSet("count")) {
    count = context.value("count").toInt(&ok);
    if (!ok || count < 1)
      return context.fail(ExitCode::Usage, "--count: expected a whole number from 1 to 2147483647");
  }
  int exitCode = 0;
  const auto serialNumber = awaitDevice(context, exitCode);
  if (!serialNumber) return exitCode;
  auto session = openChosenSession(context, *serialNumber, exitCode);
  if (!session) return exitCode;
  Watcher watcher(context, *session);
  // Rounds to whole milliseconds, so 0.1234 s becomes 123 ms; the lower limit keeps the result at
  // 100 or more.
  const auto intervalMs = static_cast<std::int64_t>(std::llround(interval * 1000));
  for (int lines = 0; count < 0 || lines < count; ++lines) {
    // The interval runs before the line is printed, so the first line appears after one full
    // interval. A stop request during it ends the loop without a last line, and still with
    // Success.
    watcher.runInterval(intervalMs);
    if (context.runtime.stopRequested()) break;
    watcher.printState();
  }
  return toInt(ExitCode::Success);
}

}  // namespace gpsdo::cli
