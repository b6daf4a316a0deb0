// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Appends the receiver's UBX frames to a file exactly as the input reports
// carry them, for gpsfake, gpsdecode or a later look. The file is private to
// its owner (the stream holds the antenna's position) and never opened
// through a symbolic link; "-" is the standard output, to pipe a live
// recording into gpsdecode. A failed write stops the recording and is
// reported once.
//
// Only whole UBX frames are written: the start of a frame that a report cuts
// waits for the rest, so a recording that is stopped ends on a frame boundary
// and recordings appended to one file leave no piece of a frame between them;
// bytes outside any frame (the padding after an answer) are left out. A FIFO
// or pipe whose reader stalls is never waited on (see BoundedOutput).

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/receiver_bytes.h"
#include "platform/files/bounded_output.h"

namespace gpsdo::share {

class UbxRecorder final : public device::ReceiverByteObserver {
 public:
  UbxRecorder();
  ~UbxRecorder() override;
  UbxRecorder(const UbxRecorder&) = delete;
  UbxRecorder& operator=(const UbxRecorder&) = delete;

  bool open(const std::string& path, std::string& error);
  bool recording() const { return output_ != nullptr; }

  // Every whole frame reaches the file (or a pipe with room) before the call returns.
  void receiverBytes(std::span<const std::uint8_t> bytes) override;

  std::function<void(const std::string& reason)> onWriteFailure;
  // Gives a slow reader the last frames (see BoundedOutput::finish), as the
  // destructor does, but says when some were left out.
  void finish();

 private:
  // Writes the whole frames at the start of pending_ and drops what is no
  // frame; leaves a frame's unfinished start.
  bool writeWholeFrames();
  void stopped(std::string reason);

  std::string path_;
  std::unique_ptr<platform::BoundedOutput> output_;
  std::vector<std::uint8_t> pending_;  // reserved once: no allocation per report
};

}  // namespace gpsdo::share
