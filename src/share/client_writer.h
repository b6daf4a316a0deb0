// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A writable client's frames to the receiver: each whole, checked frame joins
// the frame queue and later goes out as one PassUbx feature report. Frames
// that cannot go (too long for a feature report, no device ready, the queue
// full) are refused, counted and noted in the trace; the client stays.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "platform/trace_notes.h"
#include "share/client_frames.h"
#include "share/frame_queue.h"

namespace gpsdo::share {

class ClientWriter final : private ClientFrames::Sink {
 public:
  // notes may be null; name says which client in the notes.
  ClientWriter(FrameQueue& queue, platform::TraceNotes* notes, std::string name);

  // One read of the client's bytes; never waits for the device.
  void receive(std::span<const std::uint8_t> bytes);

  std::size_t sent() const { return tally_->sent; }
  std::size_t refused() const { return tally_->refused; }
  std::size_t waiting() const { return tally_->waiting; }
  // Whole frames that joined the queue.
  std::size_t accepted() const { return tally_->sent + tally_->waiting; }

 private:
  void frame(const UbxMessage& message) override;
  void oversized(std::uint8_t messageClass, std::uint8_t messageId,
                 std::size_t declaredLength) override;
  void refuse(std::uint8_t messageClass, std::uint8_t messageId, std::size_t payloadSize,
              const char* reason);
  void noteOfRead();

  FrameQueue& queue_;
  platform::TraceNotes* notes_;
  std::shared_ptr<ClientTally> tally_;
  ClientFrames frames_;
  std::size_t queueFullOfRead_ = 0;
  std::size_t queueFull_ = 0;
  std::size_t badChecksumsNoted_ = 0;
};

}  // namespace gpsdo::share
