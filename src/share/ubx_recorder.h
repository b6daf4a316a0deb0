// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Appends the receiver's bytes to a file exactly as the input reports carry
// them, for gpsfake, gpsdecode or a later look. The file is private to its
// owner (the stream holds the antenna's position) and never opened through a
// symbolic link; "-" is the standard output, to pipe a live recording into
// gpsdecode. A failed write stops the recording and is reported once.
//
// Only whole UBX frames are written: the start of a frame that a report cuts
// waits for the rest, so a recording that is stopped ends on a frame boundary
// and recordings appended to one file leave no piece of a frame between them.
// A FIFO or pipe whose reader stalls is never waited on: its frames wait, up
// to a bound, and past it the recording stops as on a failed write.

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "device/receiver_bytes.h"

namespace gpsdo::share {

class UbxRecorder final : public device::ReceiverByteObserver {
 public:
  UbxRecorder();
  ~UbxRecorder() override;
  UbxRecorder(const UbxRecorder&) = delete;
  UbxRecorder& operator=(const UbxRecorder&) = delete;

  bool open(const std::string& path, std::string& error);
  bool recording() const { return file_ != nullptr; }

  // Every whole frame reaches the file (or a pipe with room) before the call returns.
  void receiverBytes(std::span<const std::uint8_t> bytes) override;

  std::function<void(const std::string& reason)> onWriteFailure;

 private:
  // How far pending_ holds whole frames (or bytes outside any frame).
  std::size_t wholeFramesEnd() const;
  void close();

  std::string path_;
  std::FILE* file_ = nullptr;
  bool ownsFile_ = false;
  std::vector<std::uint8_t> pending_;  // reserved once: no allocation per report
};

}  // namespace gpsdo::share
