// SPDX-License-Identifier: BSD-3-Clause
#include "share/receiver_sharing.h"

#include <utility>

#include "platform/text/quoted_text.h"
#include "share/listen_address.h"
#include "share/ubx_recorder.h"
#include "share/ubx_server.h"

namespace gpsdo::share {

ReceiverSharing::ReceiverSharing(platform::TraceNotes* notes) : notes_(notes) {}

ReceiverSharing::~ReceiverSharing() = default;

bool ReceiverSharing::start(const SharingOptions& options, const Say& say, std::string& error,
                            Say onRecordingStopped) {
  if (options.record) {
    recorder_ = std::make_unique<UbxRecorder>();
    recorder_->onWriteFailure = std::move(onRecordingStopped);
    if (!recorder_->open(*options.record, error)) {
      error = "cannot record to " + platform::shownPath(*options.record) + ": " + error;
      return false;
    }
  }
  if (!options.server) return true;
  const auto address = parseListenAddress(*options.server, error);
  if (!address) return false;
  server_ = std::make_unique<UbxServer>(notes_);
  if (!server_->listen(*address, error)) return false;
  writable_ = options.writable;
  say("serving the receiver's UBX stream on " + server_->address() +
      (writable_ ? ", writable" : ", read-only"));
  if (writable_ && !server_->loopbackOnly()) {
    say("warning: whoever reaches " + server_->address() + " can reconfigure the receiver");
  }
  return true;
}

void ReceiverSharing::acceptFrames(UbxCommandPath path) {
  if (server_ && writable_) server_->acceptFrames(std::move(path));
}

void ReceiverSharing::receiverBytes(std::span<const std::uint8_t> bytes) {
  if (recorder_) recorder_->receiverBytes(bytes);
  if (server_) server_->receiverBytes(bytes);
}

void ReceiverSharing::finish() {
  if (recorder_) recorder_->finish();
}

}  // namespace gpsdo::share
