// SPDX-License-Identifier: BSD-3-Clause
#include "share/note_summary.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string_view>

namespace gpsdo::share {
namespace {

constexpr std::int64_t kSecondMs = 1000;

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool decimalDigit(char c) {
  return c >= '0' && c <= '9';
}

bool hexDigit(char c) {
  return decimalDigit(c) || (c >= 'A' && c <= 'F');
}

// The line without its numbers, decimal or hexadecimal (a frame's "06 8A"):
// "ubx-server #.#.#.#:# connected".
void kindOf(const std::string& line, std::string& kind) {
  kind.clear();
  for (std::size_t at = 0; at < line.size();) {
    std::size_t end = at;
    bool number = false;
    for (; end < line.size() && hexDigit(line[end]); ++end)
      number = number || decimalDigit(line[end]);
    if (end == at) {
      kind += line[at++];
      continue;
    }
    kind += number ? std::string_view("#") : std::string_view(line).substr(at, end - at);
    at = end;
  }
}

std::string summaryLine(std::size_t held, const std::string& last) {
  return std::to_string(held) + " more like it in that second, the last: " + last;
}

}  // namespace

NoteSummary::NoteSummary(platform::TraceNotes* notes) : notes_(notes) {
  flushTimer_.setSingleShot(true);
  flushTimer_.setTimerType(Qt::PreciseTimer);  // never early, which would only wait again
  QObject::connect(&flushTimer_, &QTimer::timeout, [this] { flush(false); });
}

NoteSummary::~NoteSummary() {
  flush(true);
}

void NoteSummary::note(const std::string& line) {
  if (!notes_) return;
  kindOf(line, kind_);
  Kind& kind = kinds_[kind_];
  const std::int64_t now = nowMs();
  if (now - kind.secondStartMs >= kSecondMs) {
    if (kind.held > 0) notes_->note(summaryLine(kind.held, kind.last));
    kind = Kind{now, 0, 0, {}};
  }
  if (kind.written < kFullPerSecond) {
    ++kind.written;
    notes_->note(line);
    return;
  }
  ++kind.held;
  kind.last = line;
  if (!flushTimer_.isActive())
    flushTimer_.start(static_cast<int>(kind.secondStartMs + kSecondMs - now));
}

void NoteSummary::flush(bool all) {
  if (!notes_) return;
  const std::int64_t now = nowMs();
  std::int64_t nextEnd = INT64_MAX;
  for (auto it = kinds_.begin(); it != kinds_.end();) {
    Kind& kind = it->second;
    const bool ended = all || now - kind.secondStartMs >= kSecondMs;
    if (ended && kind.held > 0) notes_->note(summaryLine(kind.held, kind.last));
    if (ended) {
      it = kinds_.erase(it);
      continue;
    }
    if (kind.held > 0) nextEnd = std::min(nextEnd, kind.secondStartMs + kSecondMs);
    ++it;
  }
  if (nextEnd != INT64_MAX) flushTimer_.start(static_cast<int>(nextEnd - now));
}

}  // namespace gpsdo::share
