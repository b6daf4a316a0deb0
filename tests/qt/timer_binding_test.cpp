// SPDX-License-Identifier: BSD-3-Clause
#include "qt/timer_binding.h"

#include <gtest/gtest.h>

#include <QTest>
#include <algorithm>

namespace gpsdo::qt {
namespace {

// Waits end as soon as the ticks came; the bound only matters on a starved machine.
constexpr int kPatienceMs = 5000;

class TimerBindingTest : public ::testing::Test {
 protected:
  ui::PeriodicTimer timer{"Timer"};
  TimerBinding binding{timer, nullptr};
};

TEST_F(TimerBindingTest, TicksWhileEnabledAndStopsWhenDisabled) {
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  timer.setInterval(10);
  QTest::qWait(50);
  EXPECT_EQ(ticks, 0);  // stopped at design time
  timer.setEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 3; }, kPatienceMs));
  timer.setEnabled(false);
  const int stopped = ticks;
  QTest::qWait(100);
  EXPECT_EQ(ticks, stopped);
}

TEST_F(TimerBindingTest, AnIntervalChangeTakesEffectWhileRunning) {
  int ticks = 0;
  timer.onTimer = [&] { ++ticks; };
  timer.setInterval(10);
  timer.setEnabled(true);
  ASSERT_TRUE(QTest::qWaitFor([&] { return ticks > 0; }, kPatienceMs));
  timer.setInterval(60000);
  const int before = ticks;
  QTest::qWait(150);
  EXPECT_EQ(ticks, before);
}

TEST_F(TimerBindingTest, TicksNeverNestWhenATickProcessesEvents) {
  int depth = 0;
  int deepest = 0;
  int ticks = 0;
  timer.onTimer = [&] {
    ++ticks;
    deepest = std::max(deepest, ++depth);
    QTest::qWait(40);  // the tick lets the window process events
    --depth;
  };
  timer.setInterval(5);
  timer.setEnabled(true);
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, kPatienceMs));
  timer.setEnabled(false);
  EXPECT_EQ(deepest, 1);
}

}  // namespace
}  // namespace gpsdo::qt
