// SPDX-License-Identifier: BSD-3-Clause
#include <algorithm>
#include <optional>

#include "cli/commands.h"
#include "cli/fleet_sharing.h"
#include "cli/record_progress.h"

namespace gpsdo::cli {
namespace {

// The longest sleep between two looks at the stop request.
constexpr std::int64_t kStopCheckMs = 100;

}  // namespace

void describeRecord(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Appends the receiver's UBX stream of one device (--serial, or the only one attached) to "
      "FILE, byte for byte as the device passes it on, until interrupted, following the device "
      "when it is unplugged and comes back (and waiting for it when it is not attached yet). A new "
      "FILE is readable by its owner only; the "
      "recording replays with gpsfake and decodes with gpsdecode. On a terminal, stderr shows "
      "the frames and bytes recorded and the time, on one line rewritten every second."));
}

// Runs until a stop is requested, which gives success, or until the recording stops by itself,
// which gives failure. The fleet is declared before the sharing and the progress line, so it is
// destroyed after both.
int runRecord(CommandContext& context) {
  if (context.arguments.size() != 1) {
    return context.fail(ExitCode::Usage, "record needs one FILE");
  }
  int exitCode = 0;
  const auto serialNumber = awaitDevice(context, exitCode);
  if (!serialNumber) return exitCode;
  DeviceFleet fleet(context.runtime, context.hid, context.devices, {*serialNumber});
  FleetSharing sharing(context);
  share::SharingOptions options;
  options.record = context.arguments.front().toStdString();
  if (!sharing.start(options, fleet, exitCode)) return exitCode;
  const Runtime& runtime = context.runtime;
  std::optional<RecordProgress> progress;
  if (runtime.errIsTerminal) {
    progress.emplace(runtime.err, runtime.nowMs(), sharing.observer());
    // The progress line now receives the bytes and passes them on to the observer of sharing, so
    // the recording still gets them.
    fleet.shareReceiverBytes(&*progress);
    // Ends the rewritten line, so that a message printed after it starts on a line of its own.
    sharing.beforeStopMessage = [&] { progress->finish(runtime.nowMs()); };
  }
  // No sockets to serve: the runtime's own sleep paces the fleet.
  while (!runtime.stopRequested()) {
    // step() returns a time on the clock of nowMs. If it is 2500 ms away the loop sleeps 100 and
    // looks again; if it is already past, the clamp still sleeps 1 ms rather than spin.
    const std::int64_t wait = fleet.step() - runtime.nowMs();
    if (progress) progress->show(runtime.nowMs());
    if (sharing.recordingStopped()) return toInt(ExitCode::Failure);
    runtime.sleepMs(static_cast<int>(std::clamp<std::int64_t>(wait, 1, kStopCheckMs)));
  }
  if (progress) {
    progress->finish(runtime.nowMs());
    sharing.beforeStopMessage = nullptr;  // the line has ended already
  }
  sharing.finish();
  // Asked again after finish(), so a recording that stops during the finish still counts as a
  // failure.
  return toInt(sharing.recordingStopped() ? ExitCode::Failure : ExitCode::Success);
}

}  // namespace gpsdo::cli
