// SPDX-License-Identifier: BSD-3-Clause
#include "share/ubx_recorder.h"

#include "gnss/ubx_frame.h"
#include "platform/files/private_file.h"
#include "platform/text/quoted_text.h"

namespace gpsdo::share {
namespace {

// The most one input report carries.
constexpr std::size_t kLongestReport = 1 << 16;

}  // namespace

UbxRecorder::UbxRecorder() {
  pending_.reserve(gnss::kUbxLongestFrame + kLongestReport);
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
    if (pending_[at] != gnss::kUbxSync1 || (at + 1 < size && pending_[at + 1] != gnss::kUbxSync2)) {
      kept = ++at;  // no frame starts here
      continue;
    }
    if (at + gnss::kUbxHeaderLength > size) break;
    const std::size_t length = gnss::ubxDeclaredLength(pending_[at + gnss::kUbxLengthOffset],
                                                       pending_[at + gnss::kUbxLengthOffset + 1]);
    const std::size_t frame = gnss::kUbxFrameOverhead + length;
    if (at + frame > size) break;
    ok = output_->write(std::span(pending_).subspan(at, frame));
    at += frame;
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
