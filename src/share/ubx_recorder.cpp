// SPDX-License-Identifier: BSD-3-Clause
#include "share/ubx_recorder.h"

#include "platform/private_file.h"
#include "platform/quoted_text.h"

namespace gpsdo::share {
namespace {

// UBX: B5 62, class, id, a little-endian payload length, payload, two checksum bytes.
constexpr std::uint8_t kSync1 = 0xB5;
constexpr std::uint8_t kSync2 = 0x62;
constexpr std::size_t kHeaderLength = 6;
constexpr std::size_t kFrameOverhead = 8;
// The longest frame there is.
constexpr std::size_t kLongestFrame = kFrameOverhead + 0xFFFF;
// The most one input report carries.
constexpr std::size_t kLongestReport = 1 << 16;

}  // namespace

UbxRecorder::UbxRecorder() {
  pending_.reserve(kLongestFrame + kLongestReport);
}

UbxRecorder::~UbxRecorder() = default;

void UbxRecorder::finish() {
  // A frame not yet whole is left out.
  if (output_ && !output_->finish()) stopped(output_->stopReason());
  output_.reset();
}

bool UbxRecorder::open(const std::string& path, std::string& error) {
  path_ = path;
  std::FILE* file = path == "-"
                        ? platform::binaryStandardOutput()
                        : platform::openPrivateFile(path, error, platform::PrivateFileMode::Append);
  if (file != nullptr) output_ = std::make_unique<platform::BoundedOutput>(file);
  return file != nullptr;
}

bool UbxRecorder::writeWholeFrames() {
  std::size_t at = 0;
  std::size_t kept = 0;  // pending_ before kept is written or dropped
  const std::size_t size = pending_.size();
  bool ok = true;
  while (ok && at < size) {
    if (pending_[at] != kSync1 || (at + 1 < size && pending_[at + 1] != kSync2)) {
      kept = ++at;  // no frame starts here
      continue;
    }
    if (at + kHeaderLength > size) break;
    const std::size_t length = pending_[at + 4] | (pending_[at + 5] << 8);
    if (at + kFrameOverhead + length > size) break;
    ok = output_->write(std::span(pending_).subspan(at, kFrameOverhead + length));
    at += kFrameOverhead + length;
    kept = at;
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(kept));
  return ok;
}

void UbxRecorder::receiverBytes(std::span<const std::uint8_t> bytes) {
  if (!output_) return;
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  if (writeWholeFrames()) return;
  stopped(output_->stopReason());
}

void UbxRecorder::stopped(std::string reason) {  // a copy: output_ holds it
  output_.reset();
  pending_.clear();
  if (onWriteFailure)
    onWriteFailure("recording to " + platform::shownPath(path_) + " stopped: " + reason);
}

}  // namespace gpsdo::share
