// SPDX-License-Identifier: BSD-3-Clause
#include "share/frame_queue.h"

#include <cstdio>
#include <utility>

namespace gpsdo::share {

FrameQueue::FrameQueue(UbxCommandPath path, platform::TraceNotes* notes, QueueLimits limits)
    : path_(std::move(path)), notes_(notes), limits_(limits), ring_(limits.frames) {
  // Restarted after each frame, so that a late tick never shortens the next gap.
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  timer_.setInterval(kFramePauseMs);
  QObject::connect(&timer_, &QTimer::timeout, [this] { sendNext(); });
}

std::size_t FrameQueue::largestPayload() const {
  return path_.largestPayload ? path_.largestPayload() : 0;
}

std::uint32_t FrameQueue::connection() const {
  return path_.connection ? path_.connection() : 0;
}

bool FrameQueue::push(const std::shared_ptr<ClientTally>& client, const UbxMessage& message) {
  if (count_ == ring_.size() || client->waiting >= limits_.framesPerClient ||
      payloadBytes_ + message.payload.size() > limits_.payloadBytes) {
    return false;
  }
  Entry& entry = ring_[(head_ + count_) % ring_.size()];
  entry.client = client;
  entry.messageClass = message.messageClass;
  entry.messageId = message.messageId;
  entry.connection = connection();
  entry.payload.assign(message.payload.begin(), message.payload.end());
  ++count_;
  ++client->waiting;
  payloadBytes_ += message.payload.size();
  // The first frame waits one pause too: the previous one may have just gone.
  if (!timer_.isActive()) timer_.start();
  return true;
}

void FrameQueue::sendNext() {
  if (count_ == 0) return;
  Entry& entry = ring_[head_];
  head_ = (head_ + 1) % ring_.size();
  --count_;
  --entry.client->waiting;
  payloadBytes_ -= entry.payload.size();
  if (entry.connection != connection()) {
    refuse(entry, "accepted for another connection of the device");
  } else {
    pass(entry);
  }
  entry.client.reset();
  if (count_ > 0) timer_.start();
}

void FrameQueue::pass(const Entry& entry) {
  switch (path_.pass(entry.messageClass, entry.messageId, entry.payload)) {
    case gnss::UbxPassResult::Sent:
    case gnss::UbxPassResult::SendFailed:  // the HID trace shows the failed request
      ++entry.client->sent;
      break;
    case gnss::UbxPassResult::TooLong:
      refuse(entry, "longer than a feature report");
      break;
    case gnss::UbxPassResult::NotReady:
      refuse(entry, "no device open with its settings loaded");
      break;
  }
}

void FrameQueue::refuse(const Entry& entry, const char* reason) {
  ++entry.client->refused;
  if (notes_) {
    notes_->note(refusalNote(*entry.client, entry.messageClass, entry.messageId,
                             entry.payload.size(), reason));
  }
}

std::string refusalNote(const ClientTally& client, std::uint8_t messageClass,
                        std::uint8_t messageId, std::size_t payloadSize, const char* reason) {
  char head[sizeof "frame 00 00 of 65535 payload bytes"];
  std::snprintf(head, sizeof head, "frame %02X %02X of %zu payload bytes", messageClass, messageId,
                payloadSize);
  return "ubx-server " + client.name + " " + head + " refused: " + reason + " (" +
         std::to_string(client.refused) + " refused)";
}

}  // namespace gpsdo::share
