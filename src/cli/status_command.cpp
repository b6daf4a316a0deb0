// SPDX-License-Identifier: BSD-3-Clause
#include <QJsonDocument>

#include "cli/commands.h"
#include "cli/device_snapshot.h"
#include "cli/snapshot_json.h"
#include "cli/snapshot_text.h"
#include "gnss/navigation.h"
#include "gnss/satellite_chart.h"

namespace gpsdo::cli {
namespace {

// Runs the status command: it opens a session, lets it run until navigation data is in or 3000 ms
// have passed, then prints one snapshot as JSON or text. The wait comes before the loaded check,
// so a device lost meanwhile is reported as a failure and no snapshot is printed.
constexpr std::int64_t kNavigationWaitMs = 3000;

// Until a position and a sky with satellites are in (without a signal, the whole wait).
void waitForNavigation(const Runtime& runtime, DeviceSession& session) {
  const auto received = [&session] {
    const app::FrmMain& frm = session.frm();
    // A lost connection also ends the wait, as nothing more would arrive. Otherwise both the
    // position and at least one satellite are required, whichever comes first.
    return !session.connected() ||
           (frm.navigation().positionReceived && frm.chart().satelliteCount() > 0);
  };
  runSessions(runtime, {&session}, kNavigationWaitMs, received);
}

}  // namespace

void addJsonOption(QCommandLineParser& parser) {
  parser.addOption({QStringLiteral("json"), QStringLiteral("Print JSON (keys in docs/cli.md).")});
}

void describeStatus(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Prints the device's identity, its settings as the window loads them (each frequency as "
      "shown, as the exact value of the device's words, and their difference) and its live "
      "state: Status line, UTC, position, satellites, average C/N0 and clock drift. Waits up to "
      "3 s for the first navigation messages."));
  addJsonOption(parser);
  parser.addOption(
      {QStringLiteral("no-wait"), QStringLiteral("Do not wait for navigation messages.")});
}

int runStatus(CommandContext& context) {
  int exitCode = 0;
  auto session = openSession(context, exitCode);
  // openSession leaves the code to return in exitCode when it gives no session.
  if (!session) return exitCode;
  if (!context.isSet("no-wait")) waitForNavigation(context.runtime, *session);
  if (!session->loaded()) return sessionFailure(context, *session);
  const DeviceSnapshot snapshot = takeSnapshot(*session);
  std::ostream& out = context.runtime.out;
  if (context.isSet("json")) {
    // Indented JSON already ends with a line break, so none is added.
    out << QJsonDocument(snapshotJson(snapshot)).toJson(QJsonDocument::Indented).toStdString();
  } else {
    printSnapshot(out, snapshot);
  }
  out << std::flush;
  return toInt(ExitCode::Success);
}

}  // namespace gpsdo::cli
