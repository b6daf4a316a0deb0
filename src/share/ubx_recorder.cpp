// SPDX-License-Identifier: BSD-3-Clause
#include "share/ubx_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/files/private_file.h"
#include "platform/text/quoted_text.h"

namespace gpsdo::share {
namespace {

// UBX: B5 62, class, id, a little-endian payload length, payload, two checksum bytes.
constexpr std::uint8_t kSync1 = 0xB5;
constexpr std::uint8_t kSync2 = 0x62;
constexpr std::size_t kHeaderLength = 6;
constexpr std::size_t kFrameOverhead = 8;
// The longest frame there is; a longer wait means no frame at all.
constexpr std::size_t kLongestFrame = kFrameOverhead + 0xFFFF;
// Whole frames a stalled reader of a FIFO or pipe may leave waiting: minutes
// of the stream, then the recording stops rather than the program.
constexpr std::size_t kLongestBacklog = 1 << 20;

}  // namespace

UbxRecorder::UbxRecorder() {
  pending_.reserve(kLongestBacklog + 2 * kLongestFrame);
}

UbxRecorder::~UbxRecorder() {
  close();  // a frame not yet whole is left out
}

void UbxRecorder::close() {
  if (file_ != nullptr && ownsFile_) std::fclose(file_);
  if (file_ != nullptr && !ownsFile_) std::fflush(file_);
  file_ = nullptr;
}

bool UbxRecorder::open(const std::string& path, std::string& error) {
  path_ = path;
  ownsFile_ = path != "-";
  file_ = ownsFile_ ? platform::openPrivateFile(path, error, platform::PrivateFileMode::Append)
                    : platform::binaryStandardOutput();
  return file_ != nullptr;
}

std::size_t UbxRecorder::wholeFramesEnd() const {
  std::size_t at = 0;
  const std::size_t size = pending_.size();
  while (at < size) {
    if (pending_[at] != kSync1 || (at + 1 < size && pending_[at + 1] != kSync2)) {
      ++at;  // a byte outside any frame goes as it came
      continue;
    }
    if (at + kHeaderLength > size) return at;
    const std::size_t length = pending_[at + 4] | (pending_[at + 5] << 8);
    if (at + kFrameOverhead + length > size) return at;
    at += kFrameOverhead + length;
  }
  return at;
}

void UbxRecorder::receiverBytes(std::span<const std::uint8_t> bytes) {
  if (!file_) return;
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::size_t ready = wholeFramesEnd();
  // What waits longer than the longest frame was never one.
  if (pending_.size() - ready > kLongestFrame) ready = pending_.size();
  std::size_t written = 0;
  bool ok = true;
  while (ok && written < ready) {
    const std::size_t room = platform::writableWithoutWaiting(file_);
    if (room == 0) break;  // never wait: the device's reads go on
    const std::size_t chunk = std::min(room, ready - written);
    ok =
        std::fwrite(pending_.data() + written, 1, chunk, file_) == chunk && std::fflush(file_) == 0;
    if (ok) written += chunk;
  }
  const int writeError = errno;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(written));
  if (ok && pending_.size() <= kLongestBacklog) return;
  const std::string reason = ok ? "its reader does not keep up" : std::strerror(writeError);
  close();
  if (onWriteFailure)
    onWriteFailure("recording to " + platform::shownPath(path_) + " stopped: " + reason);
}

}  // namespace gpsdo::share
