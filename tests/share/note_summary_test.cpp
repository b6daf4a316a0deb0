// SPDX-License-Identifier: BSD-3-Clause
#include "share/note_summary.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <set>
#include <string>

#include "tests/share/recording_notes.h"

namespace gpsdo::share {
namespace {

void pumpFor(int milliseconds) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < milliseconds) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
}

// A churn of connections and a flood of refusals: a few lines each, then the
// count with the last of them; a note of another kind is never held up.
TEST(NoteSummary, ABurstOfLikeNotesBecomesAFewLinesAndACount) {
  testing::RecordingNotes notes;
  {
    NoteSummary summary(&notes);
    for (int port = 1000; port < 3000; ++port)
      summary.note("ubx-server 127.0.0.1:" + std::to_string(port) + " connected");
    for (int i = 1; i <= 50; ++i) {
      summary.note("ubx-server 127.0.0.1:7 frame 06 8A of " + std::to_string(i) +
                   " payload bytes refused: longer than a feature report (" + std::to_string(i) +
                   " refused)");
    }
    summary.note("ubx-server 127.0.0.1:9 ended its sending; still served");
    ASSERT_EQ(notes.lines.size(), 2 * kFullPerSecond + 1);
    EXPECT_EQ(notes.lines[0], "ubx-server 127.0.0.1:1000 connected");
    EXPECT_EQ(notes.lines.back(), "ubx-server 127.0.0.1:9 ended its sending; still served");
    pumpFor(1200);
    ASSERT_EQ(notes.lines.size(), 2 * kFullPerSecond + 3);
    const std::set<std::string> counts(notes.lines.end() - 2, notes.lines.end());
    EXPECT_EQ(counts, (std::set<std::string>{
                          "1995 more like it in that second, the last: ubx-server "
                          "127.0.0.1:2999 connected",
                          "45 more like it in that second, the last: ubx-server 127.0.0.1:7 frame "
                          "06 8A of 50 payload bytes refused: longer than a feature report (50 "
                          "refused)"}));
    summary.note("ubx-server 127.0.0.1:3000 connected");  // a new second: written at once
    summary.note("ubx-server 127.0.0.1:3000 refused: every place is taken");
    EXPECT_EQ(notes.lines.size(), 2 * kFullPerSecond + 5);
    for (int i = 0; i < 10; ++i) summary.note("ubx-server 127.0.0.1:3001 connected");
  }
  // What was held when the server went is counted too.
  EXPECT_EQ(notes.lines.back(),
            "6 more like it in that second, the last: ubx-server 127.0.0.1:3001 connected");
}

}  // namespace
}  // namespace gpsdo::share
