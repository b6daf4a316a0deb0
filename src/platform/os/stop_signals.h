// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The signals that ask a program to end (SIGTERM, SIGINT, SIGHUP), caught so
// that it ends in its own order: the handler only sets a flag and writes a
// byte to a pipe that the event loop watches. On Windows only Ctrl-C (SIGINT)
// and SIGTERM set the flag, and there is nothing to watch.

namespace gpsdo::platform {

// Catches them from now on, once per process; a signal that was ignored when
// the program started (nohup) stays ignored.
void catchStopSignals();

// A stop signal came since catchStopSignals.
bool stopSignalReceived();

// Readable once a stop signal came; -1 where there is none.
int stopSignalDescriptor();

// Empties stopSignalDescriptor, so that an event loop is woken once per signal.
void takeStopSignalWakeups();

// Holds the stop signals off this thread while it lives: a wait that a signal
// would break (poll in hidapi's read, which then fails the read) finishes, and
// the signal is taken right after.
class StopSignalsHeld {
 public:
  StopSignalsHeld();
  ~StopSignalsHeld();
  StopSignalsHeld(const StopSignalsHeld&) = delete;
  StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

 private:
  bool held_ = false;
};

}  // namespace gpsdo::platform
