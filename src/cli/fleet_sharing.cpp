// SPDX-License-Identifier: BSD-3-Clause
#include "cli/fleet_sharing.h"

#include <QEventLoop>
#include <QTimer>
#include <algorithm>

#include "platform/trace_notes.h"

namespace gpsdo::cli {
namespace {

constexpr int kStopCheckMs = 100;

}  // namespace

// With --hid-trace the backend is the trace, which also takes the notes.
FleetSharing::FleetSharing(const CommandContext& context)
    : context_(context), sharing_(dynamic_cast<platform::TraceNotes*>(&context.hid)) {}

bool FleetSharing::start(const share::SharingOptions& options, DeviceFleet& fleet, int& exitCode) {
  std::string error;
  const auto say = [this](const std::string& line) {
    context_.runtime.out << line << '\n' << std::flush;
  };
  const auto stopped = [this](const std::string& reason) {
    if (beforeStopMessage) beforeStopMessage();
    context_.runtime.note(reason);
    recordingStopped_ = true;
  };
  if (!sharing_.start(options, say, error, stopped)) {
    exitCode = context_.fail(ExitCode::Failure, error);
    return false;
  }
  fleet.shareReceiverBytes(sharing_.observer());
  sharing_.acceptFrames({[&fleet](std::uint8_t messageClass, std::uint8_t messageId,
                                  std::span<const std::uint8_t> payload) {
                           if (fleet.sessions().empty()) return gnss::UbxPassResult::NotReady;
                           return fleet.sessions().front()->frm().passUbx(messageClass, messageId,
                                                                          payload);
                         },
                         [&fleet]() -> std::size_t {
                           if (fleet.sessions().empty()) return 0;
                           return fleet.sessions().front()->frm().passUbxRoom();
                         },
                         [&fleet]() -> std::uint32_t {
                           if (fleet.sessions().empty()) return 0;
                           return fleet.sessions().front()->frm().link().connection;
                         }});
  return true;
}

// Wakes when the fleet's next tick or discovery is due, and at least every
// kStopCheckMs: a fleet that only searches costs no more wakeups than its ticks.
int runUntilStopped(const CommandContext& context, DeviceFleet& fleet) {
  QEventLoop loop;
  QTimer step;
  step.setSingleShot(true);
  step.setTimerType(Qt::PreciseTimer);  // never early, which would only wake again
  QObject::connect(&step, &QTimer::timeout, [&] {
    if (context.runtime.stopRequested()) {
      loop.quit();
      return;
    }
    const std::int64_t wait = fleet.step() - context.runtime.nowMs();
    const int pause = static_cast<int>(std::clamp<std::int64_t>(wait, 1, kStopCheckMs));
    if (!context.runtime.ownClock) return step.start(pause);
    context.runtime.sleepMs(pause);
    step.start(0);
  });
  step.start(0);
  return loop.exec();
}

}  // namespace gpsdo::cli
