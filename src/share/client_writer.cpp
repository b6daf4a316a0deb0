// SPDX-License-Identifier: BSD-3-Clause
#include "share/client_writer.h"

#include <cstdio>
#include <utility>

namespace gpsdo::share {

ClientWriter::ClientWriter(const UbxCommandPath& commands, platform::Pauser& pauser,
                           platform::TraceNotes* notes, std::string name)
    : commands_(commands),
      pauser_(pauser),
      notes_(notes),
      name_(std::move(name)),
      handler_([this](const UbxMessage& message) { pass(message); }) {}

void ClientWriter::receive(std::span<const std::uint8_t> bytes) {
  firstOfRead_ = true;
  frames_.feed(bytes, handler_);
  if (notes_ && frames_.badChecksums() != badChecksumsNoted_) {
    badChecksumsNoted_ = frames_.badChecksums();
    notes_->note("ubx-server " + name_ + " sent a frame with a wrong checksum (" +
                 std::to_string(badChecksumsNoted_) + " so far); not passed on");
  }
}

void ClientWriter::pass(const UbxMessage& message) {
  if (!firstOfRead_) pauser_.pause(kFramePauseMs);
  firstOfRead_ = false;
  switch (commands_(message.messageClass, message.messageId, message.payload)) {
    case gnss::UbxPassResult::Sent:
    case gnss::UbxPassResult::SendFailed:  // the HID trace shows the failed request
      ++sent_;
      return;
    case gnss::UbxPassResult::TooLong:
      refuse(message, "longer than a feature report");
      return;
    case gnss::UbxPassResult::NotReady:
      refuse(message, "no device open with its settings loaded");
      return;
  }
}

void ClientWriter::refuse(const UbxMessage& message, const char* reason) {
  ++refused_;
  if (!notes_) return;
  char head[sizeof "frame 00 00 of 65535 payload bytes"];
  std::snprintf(head, sizeof head, "frame %02X %02X of %zu payload bytes", message.messageClass,
                message.messageId, message.payload.size());
  notes_->note("ubx-server " + name_ + " " + head + " refused: " + reason + " (" +
               std::to_string(refused_) + " refused)");
}

}  // namespace gpsdo::share
