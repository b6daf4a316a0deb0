// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Writable clients' frames on their way to the receiver. Reading a client
// never waits for the device: whole frames join a bounded queue (per client
// and in all), and a timer hands one frame at a time to the window's PassUbx
// at the pacing of the settings load. The timer runs on the event loop, so a
// frame goes between the window's own requests: its operations pause without
// serving events, and where one does serve events (a message box inside a
// settings load) the command gate is closed and the frame is refused. Each
// frame is stamped with the device connection it was accepted for, and
// refused when another one is current by its turn.

#include <QTimer>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "gnss/message_rate.h"
#include "platform/trace_notes.h"
#include "share/client_frames.h"

namespace gpsdo::share {

// The window's way to the receiver.
struct UbxCommandPath {
  // PassUbx of one message (class, id, payload), under the gate of every command.
  std::function<gnss::UbxPassResult(std::uint8_t, std::uint8_t, std::span<const std::uint8_t>)>
      pass;
  // The largest payload one PassUbx report carries now: 0 while the gate is closed.
  std::function<std::size_t()> largestPayload;
  // Which opening of the device is current (a switch, or a drop and reopen,
  // makes another): a frame goes only to the one it was accepted for.
  std::function<std::uint32_t()> connection;
};

// Consecutive client frames are this far apart: the settings load's pause.
inline constexpr int kFramePauseMs = 5;

struct QueueLimits {
  std::size_t framesPerClient = 64;
  std::size_t frames = 256;
  std::size_t payloadBytes = 64 * 1024;
};

// One client's part in the queue, shared with its frames so that a client
// that has gone still gets its frames sent and its refusals named.
struct ClientTally {
  std::string name;
  std::size_t waiting = 0;
  std::size_t sent = 0;
  std::size_t refused = 0;
};

class FrameQueue {
 public:
  // notes may be null.
  FrameQueue(UbxCommandPath path, platform::TraceNotes* notes, QueueLimits limits = {});

  std::size_t largestPayload() const;
  // False when the client's share or the whole queue is full.
  bool push(const std::shared_ptr<ClientTally>& client, const UbxMessage& message);
  std::size_t size() const { return count_; }

  // Sends the oldest frame; the timer calls it.
  void sendNext();

 private:
  struct Entry {
    std::shared_ptr<ClientTally> client;
    std::uint8_t messageClass = 0;
    std::uint8_t messageId = 0;
    std::uint32_t connection = 0;
    std::vector<std::uint8_t> payload;  // its capacity is kept for later frames
  };
  std::uint32_t connection() const;
  void pass(const Entry& entry);
  void refuse(const Entry& entry, const char* reason);

  UbxCommandPath path_;
  platform::TraceNotes* notes_;
  QueueLimits limits_;
  std::vector<Entry> ring_;
  std::size_t head_ = 0;
  std::size_t count_ = 0;
  std::size_t payloadBytes_ = 0;
  QTimer timer_;
};

// A note's words for a frame refused: "frame 06 8A of 100 payload bytes refused: why (3 refused)".
std::string refusalNote(const ClientTally& client, std::uint8_t messageClass,
                        std::uint8_t messageId, std::size_t payloadSize, const char* reason);

}  // namespace gpsdo::share
