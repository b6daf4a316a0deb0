// SPDX-License-Identifier: BSD-3-Clause
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "platform/os/stop_signals.h"

namespace gpsdo::platform {
namespace {

constexpr std::array kStopSignals{SIGTERM, SIGINT, SIGHUP};

volatile sig_atomic_t received = 0;
int wakeRead = -1;
int wakeWrite = -1;

// Only async-signal-safe calls.
void onStopSignal(int) {
  const int savedErrno = errno;
  received = 1;
  const char byte = 1;
  if (wakeWrite >= 0 && ::write(wakeWrite, &byte, 1) < 0) {
    // A full pipe wakes the loop all the same.
  }
  errno = savedErrno;
}

bool makeWakePipe() {
  int ends[2];
  if (::pipe(ends) != 0) return false;
  for (const int end : ends) {
    ::fcntl(end, F_SETFD, FD_CLOEXEC);
    ::fcntl(end, F_SETFL, ::fcntl(end, F_GETFL) | O_NONBLOCK);
  }
  wakeRead = ends[0];
  wakeWrite = ends[1];
  return true;
}

sigset_t stopSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal : kStopSignals) sigaddset(&set, signal);
  return set;
}

}  // namespace

void catchStopSignals() {
  if (wakeRead >= 0 || !makeWakePipe()) return;
  struct sigaction action {};
  action.sa_handler = onStopSignal;
  action.sa_mask = stopSignalSet();
  // Interrupted writes and ioctls carry on rather than fail with EINTR.
  action.sa_flags = SA_RESTART;
  for (const int signal : kStopSignals) {
    struct sigaction previous {};
    if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
    ::sigaction(signal, &action, nullptr);
  }
}

bool stopSignalReceived() {
  return received != 0;
}

int stopSignalDescriptor() {
  return wakeRead;
}

void takeStopSignalWakeups() {
  if (wakeRead < 0) return;
  std::array<char, 64> bytes{};
  while (::read(wakeRead, bytes.data(), bytes.size()) > 0) {
  }
}

// Held already (by an enclosing hold) leaves them to that one.
StopSignalsHeld::StopSignalsHeld() {
  const sigset_t set = stopSignalSet();
  sigset_t before;
  held_ = ::pthread_sigmask(SIG_BLOCK, &set, &before) == 0 && sigismember(&before, SIGTERM) == 0;
}

StopSignalsHeld::~StopSignalsHeld() {
  if (!held_) return;
  const sigset_t set = stopSignalSet();
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
}

}  // namespace gpsdo::platform
