// SPDX-License-Identifier: BSD-3-Clause
#include <QJsonDocument>

#include "cli/commands.h"
#include "cli/device_snapshot.h"
#include "cli/settings_apply.h"
#include "cli/snapshot_json.h"
#include "cli/snapshot_text.h"

namespace gpsdo::cli {

// Changes the settings of one device and reports what it holds afterwards. runSet parses the items
// before it opens a session, so a malformed request ends without a device being opened.
// setSettings then checks the request against the facts of the device, applies it and reads the
// settings back. What the device holds is printed even when it differs from the request; the
// differences then make the command end with NotHeld.
void printHeldSettings(CommandContext& context, DeviceSession& session) {
  const DeviceSnapshot snapshot = takeSnapshot(session);
  if (!snapshot.settings) return;
  std::ostream& out = context.runtime.out;
  if (context.isSet("json")) {
    out << QJsonDocument(settingsJson(*snapshot.settings)).toJson().toStdString();
  } else {
    printSettings(out, *snapshot.settings);
  }
  out << std::flush;
}

int setSettings(CommandContext& context, DeviceSession& session, const SettingsRequest& request) {
  // Must come before applyThroughWindow: it compares the request with the model and firmware while
  // nothing has been changed yet.
  if (auto refusal = checkAgainstDevice(request, factsOf(session))) {
    return context.fail(refusal->code, refusal->message);
  }
  if (auto refusal = applyThroughWindow(session, request)) {
    return context.fail(refusal->code, refusal->message);
  }
  // Reads back up to three times, 100 ms apart, until nothing differs. An empty list means that
  // all settings that could be compared match.
  const std::vector<std::string> missing = settingsNotHeld(context.runtime, session, request);
  // Tested before the list is used, because a device that left during the read-back also fills it,
  // and that is a failure of the session, not a setting that was not held.
  if (!session.loaded()) return sessionFailure(context, session);
  printHeldSettings(context, session);
  if (missing.empty()) return toInt(ExitCode::Success);
  std::string text;
  // Joins the differences on one line, such as "fll (asked on, holds off); pps (asked on, holds
  // off)".
  for (const std::string& item : missing) text += (text.empty() ? "" : "; ") + item;
  return context.fail(ExitCode::NotHeld, "the device does not hold what was set: " + text);
}

void describeSet(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Sets the device as the window would, with its range checks, firmware gates and rules, "
      "everything checked before anything is sent; then reads the settings back, prints what "
      "the device holds and fails (exit code 6) if that differs from what was asked.\n\n"
      "Keys (values on or off unless said):\n"
      "  out1=HZ, out2=HZ      frequency, 0.9 Hz up to 1600000001 Hz (not included): hertz with\n"
      "                        a point (10e6, 10.5) or with a unit Hz, kHz, MHz or GHz (10MHz,\n"
      "                        '10 kHz'); the single-output model takes out1 only\n"
      "  outputs               both outputs enabled\n"
      "  pps, nmea             OUT1 carries 1PPS or NMEA instead of a frequency (dual model;\n"
      "                        nmea from firmware 1.08)\n"
      "  fll                   FLL mode\n"
      "  out1-low-power, out2-low-power   +1 dBm output power (firmware 1.03 or later)\n"
      "  gnss=LIST             satellite systems: gps,sbas,galileo,beidou,glonass or none;\n"
      "                        at most two of {gps,sbas,galileo}, {beidou}, {glonass} (1.07)\n"
      "  dynmodel=MODEL        stationary, portable or airborne (firmware 1.07 or later)"));
  addJsonOption(parser);
}

int runSet(CommandContext& context) {
  std::vector<std::string> items;
  for (const QString& item : context.arguments) items.push_back(item.toStdString());
  SettingsRequest request;
  if (auto refusal = parseSettingsRequest(items, request)) {
    return context.fail(refusal->code, refusal->message);
  }
  int exitCode = 0;
  auto session = openSession(context, exitCode);
  if (!session) return exitCode;
  return setSettings(context, *session, request);
}

}  // namespace gpsdo::cli
