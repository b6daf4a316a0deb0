// SPDX-License-Identifier: BSD-3-Clause
#include "share/ubx_recorder.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "gnss/ubx_frame.h"
#include "platform/files/private_file.h"
#include "platform/text/quoted_text.h"

namespace gpsdo::share {
namespace {

// Whole frames a stalled reader of a FIFO or pipe may leave waiting: minutes
// of the stream, then the recording stops rather than the program.
constexpr std::size_t kLongestBacklog = 1 << 20;

}  // namespace

UbxRecorder::UbxRecorder() {
  pending_.reserve(kLongestBacklog + 2 * gnss::kUbxLongestFrame);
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
    if (pending_[at] != gnss::kUbxSync1 || (at + 1 < size && pending_[at + 1] != gnss::kUbxSync2)) {
      ++at;  // a byte outside any frame goes as it came
      continue;
    }
    if (at + gnss::kUbxHeaderLength > size) return at;
    const std::size_t length = gnss::ubxDeclaredLength(pending_[at + gnss::kUbxLengthOffset],
                                                       pending_[at + gnss::kUbxLengthOffset + 1]);
    if (at + gnss::kUbxFrameOverhead + length > size) return at;
    at += gnss::kUbxFrameOverhead + length;
  }
  return at;
}

void UbxRecorder::receiverBytes(std::span<const std::uint8_t> bytes) {
  if (!file_) return;
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::size_t ready = wholeFramesEnd();
  // What waits longer than the longest frame was never one.
  if (pending_.size() - ready > gnss::kUbxLongestFrame) ready = pending_.size();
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
