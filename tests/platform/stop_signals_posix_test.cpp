// SPDX-License-Identifier: BSD-3-Clause
// Real signals, raised in this process once it catches them.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>

#include <cerrno>

#include "platform/os/stop_signals.h"

namespace {

using namespace gpsdo::platform;

// Raises real signals and checks that they wake a poll on stopSignalDescriptor, at once or when
// the outermost StopSignalsHeld ends. The zero timeout only looks: a wakeup stays pending until
// takeStopSignalWakeups, so the tests drain it before raising a signal.
bool wakeupPending() {
  pollfd wake{stopSignalDescriptor(), POLLIN, 0};
  return ::poll(&wake, 1, 0) == 1;
}

TEST(StopSignals, ASignalHeldOffAWaitLetsItFinishAndIsTakenRightAfter) {
  catchStopSignals();
  ASSERT_GE(stopSignalDescriptor(), 0);
  takeStopSignalWakeups();
  {
    const StopSignalsHeld outer;
    {
      const StopSignalsHeld inner;
      ASSERT_EQ(::raise(SIGHUP), 0);
    }
    // The inner hold ended inside the outer one: still held.
    errno = 0;
    // A signal delivered here would end this 20 ms wait with -1 and EINTR instead of 0.
    EXPECT_EQ(::poll(nullptr, 0, 20), 0) << "the wait was broken: errno " << errno;
    EXPECT_FALSE(wakeupPending());
  }
  EXPECT_TRUE(stopSignalReceived());
  EXPECT_TRUE(wakeupPending());
  takeStopSignalWakeups();
  EXPECT_FALSE(wakeupPending());
}

TEST(StopSignals, EachStopSignalWakesTheLoopAndTheProcessLives) {
  catchStopSignals();
  for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
    takeStopSignalWakeups();
    ASSERT_EQ(::raise(signal), 0);
    EXPECT_TRUE(wakeupPending()) << "signal " << signal;
  }
  // Leaves nothing pending for a later test.
  takeStopSignalWakeups();
}

}  // namespace
