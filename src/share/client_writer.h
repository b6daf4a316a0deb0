// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A writable client's frames to the receiver: each whole, checked frame goes
// out as one PassUbx feature report through the window's own command path,
// with its gate. Frames that cannot go (too long for a feature report, no
// device ready) are refused, counted and noted in the trace.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "gnss/message_rate.h"
#include "platform/services.h"
#include "platform/trace_notes.h"
#include "share/client_frames.h"

namespace gpsdo::share {

// The window's PassUbx of one message: class, id, payload.
using UbxCommandPath =
    std::function<gnss::UbxPassResult(std::uint8_t, std::uint8_t, std::span<const std::uint8_t>)>;

// Frames of one read follow each other with the settings load's pause.
inline constexpr int kFramePauseMs = 5;

class ClientWriter {
 public:
  // notes may be null; name says which client in the notes.
  ClientWriter(const UbxCommandPath& commands, platform::Pauser& pauser,
               platform::TraceNotes* notes, std::string name);

  // One read of the client's bytes.
  void receive(std::span<const std::uint8_t> bytes);

  std::size_t sent() const { return sent_; }
  std::size_t refused() const { return refused_; }

 private:
  void pass(const UbxMessage& message);
  void refuse(const UbxMessage& message, const char* reason);

  const UbxCommandPath& commands_;
  platform::Pauser& pauser_;
  platform::TraceNotes* notes_;
  std::string name_;
  ClientFrames frames_;
  ClientFrames::Handler handler_;
  bool firstOfRead_ = true;
  std::size_t sent_ = 0;
  std::size_t refused_ = 0;
  std::size_t badChecksumsNoted_ = 0;
};

}  // namespace gpsdo::share
