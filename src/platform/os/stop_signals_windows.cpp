// SPDX-License-Identifier: BSD-3-Clause
#include <csignal>

#include "platform/os/stop_signals.h"

namespace gpsdo::platform {
namespace {

volatile std::sig_atomic_t received = 0;

void onStopSignal(int) {
  received = 1;
}

}  // namespace

void catchStopSignals() {
  std::signal(SIGINT, onStopSignal);
  std::signal(SIGTERM, onStopSignal);
}

bool stopSignalReceived() {
  return received != 0;
}

int stopSignalDescriptor() {
  return -1;
}

void takeStopSignalWakeups() {}

StopSignalsHeld::StopSignalsHeld() = default;
StopSignalsHeld::~StopSignalsHeld() = default;

}  // namespace gpsdo::platform
