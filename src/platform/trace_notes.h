// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Lines in the HID trace about what happened besides HID requests (a network
// client dropped, a frame refused), so one file tells the whole story.

#include <string>
#include <string_view>

namespace gpsdo::platform {

// Noted where the program is first asked to stop (a signal, the window's
// close): a replay of the trace stops the program at the same point, so that
// it ends as the traced run did instead of asking for more than the trace holds.
inline constexpr std::string_view kStopRequestedNote = "stop requested";

class TraceNotes {
 public:
  virtual ~TraceNotes() = default;
  virtual void note(const std::string& line) = 0;
};

}  // namespace gpsdo::platform
