// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The receiver's stream of the one device a fleet follows, shared as serve
// --ubx and record ask: to TCP clients and/or a file, through the window's own
// sharing module. Frames from writable clients go to that device's session.

#include <functional>
#include <string>

#include "cli/command_context.h"
#include "cli/device_fleet.h"
#include "share/receiver_sharing.h"

namespace gpsdo::cli {

class FleetSharing {
 public:
  explicit FleetSharing(const CommandContext& context);

  // Opens the file, listens and prints where; false after printing the error,
  // with the exit code in exitCode.
  bool start(const share::SharingOptions& options, DeviceFleet& fleet, int& exitCode);
  // A write to the file failed: the recording ended.
  bool recordingStopped() const { return recordingStopped_; }
  // What the fleet hands the receiver's bytes to, once started; null when nothing is shared.
  device::ReceiverByteObserver* observer() { return sharing_.observer(); }
  // Runs before the message of a stopped recording: ends a progress line.
  std::function<void()> beforeStopMessage;
  // The end of the recording: its reader gets the last frames.
  void finish() { sharing_.finish(); }

 private:
  const CommandContext& context_;
  share::ReceiverSharing sharing_;
  bool recordingStopped_ = false;
};

// Steps the fleet on the event loop, which also serves the sockets, until a
// stop request.
int runUntilStopped(const CommandContext& context, DeviceFleet& fleet);

}  // namespace gpsdo::cli
