// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The server's notes for the HID trace, kept readable under floods: of notes
// that differ only in their numbers (a client's address and port, a count, a
// frame's class and id), the first kFullPerSecond of each second are written
// as they come; the rest of that second are counted, and one line then gives
// the count and the last of them. A connection churn or a flood of refused
// frames so costs a few lines a second, whatever its rate.

#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <string>
#include <unordered_map>

#include "platform/trace_notes.h"

namespace gpsdo::share {

inline constexpr std::size_t kFullPerSecond = 5;

class NoteSummary final : public platform::TraceNotes {
 public:
  // notes may be null: then nothing is written.
  explicit NoteSummary(platform::TraceNotes* notes);
  ~NoteSummary() override;
  NoteSummary(const NoteSummary&) = delete;
  NoteSummary& operator=(const NoteSummary&) = delete;

  void note(const std::string& line) override;

 private:
  struct Kind {
    std::int64_t secondStartMs = 0;
    std::size_t written = 0;
    std::size_t held = 0;
    std::string last;
  };
  // Writes the counts of the seconds that have ended, and forgets quiet kinds.
  void flush(bool all);

  platform::TraceNotes* notes_;
  std::unordered_map<std::string, Kind> kinds_;
  std::string kind_;  // reused
  QTimer flushTimer_;
};

}  // namespace gpsdo::share
