#include "cli/commands.h"
#include "cli/fleet_sharing.h"

namespace gpsdo::cli {

void describeRecord(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Appends the receiver's UBX stream of one device (--serial, or the only one attached) to "
      "FILE, byte for byte as the device passes it on, until interrupted, following the device "
      "when it is unplugged and comes back. A new FILE is readable by its owner only; the "
      "recording replays with gpsfake and decodes with gpsdecode."));
}

int runRecord(CommandContext& context) {
  if (context.arguments.size() != 1) {
    return context.fail(ExitCode::Usage, "record needs one FILE");
  }
  int exitCode = 0;
  const auto serialNumber = chooseDevice(context, exitCode);
  if (!serialNumber) return exitCode;
  DeviceFleet fleet(context.runtime, context.hid, context.devices, serialNumber);
  FleetSharing sharing(context);
  share::SharingOptions options;
  options.record = context.arguments.front().toStdString();
  if (!sharing.start(options, fleet, exitCode)) return exitCode;
  return runUntilStopped(context, fleet, [&sharing] { return sharing.recordingStopped(); });
}

}  // namespace gpsdo::cli
