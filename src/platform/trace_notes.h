// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Lines in the HID trace about what happened besides HID requests (a network
// client dropped, a frame refused), so one file tells the whole story.

#include <string>

namespace gpsdo::platform {

class TraceNotes {
 public:
  virtual ~TraceNotes() = default;
  virtual void note(const std::string& line) = 0;
};

}  // namespace gpsdo::platform
