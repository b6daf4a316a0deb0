// SPDX-License-Identifier: BSD-3-Clause
#include "qt/command_line.h"

#include <string>
#include <vector>

#include "app/optional_values.h"

namespace gpsdo::qt {
namespace {

const QString kSimulate = QStringLiteral("simulate");
const QString kHidTrace = QStringLiteral("hid-trace");
const QString kReplay = QStringLiteral("replay");
const QString kScreenshot = QStringLiteral("screenshot");
const QString kReportStartup = QStringLiteral("report-startup");
const QString kPrintUdevRules = QStringLiteral("print-udev-rules");
const QString kUbxServer = QStringLiteral("ubx-server");
const QString kUbxServerWritable = QStringLiteral("ubx-server-writable");
const QString kUbxRecord = QStringLiteral("ubx-record");

}  // namespace

void describeOptions(QCommandLineParser& parser, const QString& simulateHelp) {
  // The device grammar keeps its own line breaks, which option texts would lose.
  parser.setApplicationDescription(
      QStringLiteral("Configures and monitors a USB GNSS-disciplined clock source.\n\n"
                     "--simulate=DEVICES: ") +
      simulateHelp);
  parser.addHelpOption();
  parser.addVersionOption();
  parser.addOptions({
      {kSimulate,
       QStringLiteral("Use simulated devices instead of the USB devices: --simulate, or "
                      "--simulate=DEVICES as described above."),
       QStringLiteral("DEVICES")},
      {kHidTrace, QStringLiteral("Write every HID request and its result to FILE."),
       QStringLiteral("FILE")},
      {kReplay,
       QStringLiteral("Play the HID trace FILE (from --hid-trace) back as the device: each "
                      "request is answered from the trace in order, until one differs."),
       QStringLiteral("FILE")},
      {kScreenshot,
       QStringLiteral("Save a picture of the window to FILE once it shows time, position and "
                      "satellites (at most 10 s after the start), then quit."),
       QStringLiteral("FILE")},
      {kReportStartup, QStringLiteral("Print the monotonic time of the first painted window.")},
      {kPrintUdevRules,
       QStringLiteral("Print the udev rules that let the logged-in user and the plugdev "
                      "group open the devices without root, then quit.")},
      {kUbxServer,
       QStringLiteral("Serve the receiver's UBX stream to TCP clients such as gpsd "
                      "(tcp://127.0.0.1:PORT) on PORT of ADDRESS (default 127.0.0.1; port 0 "
                      "takes a free one, which is printed)."),
       QStringLiteral("[ADDRESS:]PORT")},
      {kUbxServerWritable,
       QStringLiteral("Pass whole UBX frames that clients of --ubx-server send on to the "
                      "receiver, one per feature report (lets ubxtool poll and configure it).")},
      {kUbxRecord, QStringLiteral("Append the receiver's UBX stream to FILE."),
       QStringLiteral("FILE")},
  });
}

QStringList withOptionalValues(const QStringList& arguments) {
  std::vector<std::string> plain;
  for (const QString& argument : arguments) plain.push_back(argument.toStdString());
  QStringList result;
  for (const std::string& argument : app::withOptionalValue(plain, "--simulate")) {
    result << QString::fromStdString(argument);
  }
  return result;
}

CommandLine commandLineOf(const QCommandLineParser& parser) {
  CommandLine line;
  line.simulate = parser.isSet(kSimulate);
  line.simulateDevices = parser.value(kSimulate);
  line.hidTrace = parser.value(kHidTrace);
  line.replay = parser.value(kReplay);
  line.screenshot = parser.value(kScreenshot);
  line.reportStartup = parser.isSet(kReportStartup);
  line.printUdevRules = parser.isSet(kPrintUdevRules);
  line.ubxServer = parser.value(kUbxServer);
  line.ubxServerWritable = parser.isSet(kUbxServerWritable);
  line.ubxRecord = parser.value(kUbxRecord);
  return line;
}

}  // namespace gpsdo::qt
