// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the sharing options set up, for the window and the command line alike:
// the TCP server (read-only or writable) and the recording file, both fed by
// one receiver byte observer. Nothing is made for options not given.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "device/receiver_bytes.h"
#include "platform/trace_notes.h"
#include "share/frame_queue.h"

namespace gpsdo::share {

class UbxServer;
class UbxRecorder;

struct SharingOptions {
  std::optional<std::string> server;  // [ADDRESS:]PORT
  bool writable = false;
  std::optional<std::string> record;  // FILE
};

class ReceiverSharing final : public device::ReceiverByteObserver {
 public:
  // notes may be null.
  explicit ReceiverSharing(platform::TraceNotes* notes);
  ~ReceiverSharing() override;

  using Say = std::function<void(const std::string& line)>;

  // Opens the file and listens; says where it serves. False with error set
  // when either cannot be done. onRecordingStopped hears of a failed write.
  bool start(const SharingOptions& options, const Say& say, std::string& error,
             Say onRecordingStopped = {});

  // The observer for the window's services: null when nothing is shared.
  device::ReceiverByteObserver* observer() { return server_ || recorder_ ? this : nullptr; }

  // Writable mode: where client frames go, once the window exists.
  void acceptFrames(UbxCommandPath path);

  void receiverBytes(std::span<const std::uint8_t> bytes) override;

  // Gives the recording's reader its last frames; a loss is said as a failed write.
  void finish();

 private:
  platform::TraceNotes* notes_;
  bool writable_ = false;
  std::unique_ptr<UbxServer> server_;
  std::unique_ptr<UbxRecorder> recorder_;
};

}  // namespace gpsdo::share
