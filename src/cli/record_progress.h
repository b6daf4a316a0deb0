// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// record's sign of life on a terminal: one line on stderr, rewritten in place
// at most once a second, with the whole UBX frames and the bytes of the stream
// that the recording has taken, and the time it has run. Nothing when stderr is no terminal,
// so that a log or a pipe gets no carriage returns.
//
//   recording: 120 frames, 10244 bytes, 0:02:00

#include <cstdint>
#include <ostream>

#include "device/receiver_bytes.h"
#include "gnss/ubx_frame.h"

namespace gpsdo::cli {

class RecordProgress final : public device::ReceiverByteObserver {
 public:
  // next takes the bytes on; it may be null.
  RecordProgress(std::ostream& err, std::int64_t startMs, device::ReceiverByteObserver* next);

  void receiverBytes(std::span<const std::uint8_t> bytes) override;

  // Rewrites the line when a second has passed since it was last written.
  void show(std::int64_t nowMs);
  // The last figures, and the end of the line.
  void finish(std::int64_t nowMs);

 private:
  void write(std::int64_t nowMs);
  void countFrames(std::span<const std::uint8_t> bytes);

  std::ostream& err_;
  std::int64_t startMs_;
  std::int64_t shownMs_ = -1;
  device::ReceiverByteObserver* next_;
  std::uint64_t bytes_ = 0;
  std::uint64_t frames_ = 0;
  // Where the frame walk is: the header bytes seen of the next frame, and the
  // bytes of the current frame still to come after its header.
  std::uint8_t header_[gnss::kUbxHeaderLength] = {};
  std::size_t headerTaken_ = 0;
  std::size_t frameLeft_ = 0;
  std::uint64_t heldBack_ = 0;  // bytes of the frame in progress
};

}  // namespace gpsdo::cli
