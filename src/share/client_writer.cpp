// SPDX-License-Identifier: BSD-3-Clause
#include "share/client_writer.h"

#include <utility>

namespace gpsdo::share {

ClientWriter::ClientWriter(FrameQueue& queue, platform::TraceNotes* notes, std::string name)
    : queue_(queue), notes_(notes), tally_(std::make_shared<ClientTally>()) {
  tally_->name = std::move(name);
}

void ClientWriter::receive(std::span<const std::uint8_t> bytes) {
  queueFullOfRead_ = 0;
  frames_.feed(bytes, queue_.largestPayload(), *this);
  noteOfRead();
}

// One line per read, not per frame: a flood must not flood the trace.
void ClientWriter::noteOfRead() {
  if (!notes_) return;
  if (queueFullOfRead_ > 0) {
    notes_->note("ubx-server " + tally_->name + " queue full: " + std::to_string(queueFullOfRead_) +
                 " frames refused (" + std::to_string(tally_->refused) + " refused)");
  }
  if (frames_.badChecksums() != badChecksumsNoted_) {
    badChecksumsNoted_ = frames_.badChecksums();
    notes_->note("ubx-server " + tally_->name + " sent a frame with a wrong checksum (" +
                 std::to_string(badChecksumsNoted_) + " so far); not passed on");
  }
}

void ClientWriter::frame(const UbxMessage& message) {
  if (queue_.push(tally_, message)) return;
  ++tally_->refused;
  ++queueFullOfRead_;
}

// The header is all that was taken: the payload bytes are searched for frames.
void ClientWriter::oversized(std::uint8_t messageClass, std::uint8_t messageId,
                             std::size_t declaredLength) {
  refuse(messageClass, messageId, declaredLength,
         queue_.largestPayload() == 0 ? "no device open with its settings loaded"
                                      : "longer than a feature report");
}

void ClientWriter::refuse(std::uint8_t messageClass, std::uint8_t messageId,
                          std::size_t payloadSize, const char* reason) {
  ++tally_->refused;
  if (notes_) notes_->note(refusalNote(*tally_, messageClass, messageId, payloadSize, reason));
}

}  // namespace gpsdo::share
