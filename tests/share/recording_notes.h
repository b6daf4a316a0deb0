// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Trace notes kept for a test to look at.

#include <string>
#include <vector>

#include "platform/trace_notes.h"

namespace gpsdo::share::testing {

struct RecordingNotes : platform::TraceNotes {
  std::vector<std::string> lines;
  void note(const std::string& line) override { lines.push_back(line); }
};

}  // namespace gpsdo::share::testing
