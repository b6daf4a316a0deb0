// SPDX-License-Identifier: BSD-3-Clause
#include "cli/record_progress.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace gpsdo::cli {
namespace {

// Stands in the path of the receiver's bytes: each chunk is passed on unchanged, then counted and
// walked to find the UBX frames. The walk keeps its state between calls, so a chunk may end
// anywhere in a header or frame. The printed byte count leaves out the frame still in progress.
constexpr std::int64_t kShowEveryMs = 1000;
using gnss::kUbxChecksumLength;
using gnss::kUbxHeaderLength;
using gnss::kUbxLengthOffset;
using gnss::kUbxSync1;
using gnss::kUbxSync2;

std::string elapsed(std::int64_t ms) {
  const std::int64_t seconds = std::max<std::int64_t>(ms, 0) / 1000;
  char text[32];
  // 3725000 ms are 3725 seconds and print as 1:02:05; the hours are not limited to two digits.
  std::snprintf(text, sizeof text, "%lld:%02lld:%02lld", static_cast<long long>(seconds / 3600),
                static_cast<long long>(seconds / 60 % 60), static_cast<long long>(seconds % 60));
  return text;
}

}  // namespace

RecordProgress::RecordProgress(std::ostream& err, std::int64_t startMs,
                               device::ReceiverByteObserver* next)
    : err_(err), startMs_(startMs), next_(next) {}

void RecordProgress::receiverBytes(std::span<const std::uint8_t> bytes) {
  if (next_) next_->receiverBytes(bytes);
  bytes_ += bytes.size();
  countFrames(bytes);
}

// The recording holds back the frame in progress until it is whole.
void RecordProgress::countFrames(std::span<const std::uint8_t> bytes) {
  std::size_t at = 0;
  while (at < bytes.size()) {
    if (frameLeft_ > 0) {
      const std::size_t taken = std::min(frameLeft_, bytes.size() - at);
      at += taken;
      frameLeft_ -= taken;
      heldBack_ += taken;
      if (frameLeft_ == 0) {
        ++frames_;
        heldBack_ = 0;
      }
      continue;
    }
    const std::uint8_t byte = bytes[at++];
    // Only the two sync bytes are tested; the rest of the header is taken as it comes.
    const bool fits = headerTaken_ == 0   ? byte == kUbxSync1
                      : headerTaken_ == 1 ? byte == kUbxSync2
                                          : true;
    if (!fits) {  // what was taken for a header goes as it came
      // The byte that broke the match may itself be the first sync byte of the real header, so it
      // is not thrown away: after two kUbxSync1 in a row, one stays held back.
      headerTaken_ = byte == kUbxSync1 ? 1 : 0;
      heldBack_ = headerTaken_;
      continue;
    }
    header_[headerTaken_++] = byte;
    ++heldBack_;
    if (headerTaken_ < kUbxHeaderLength) continue;
    // The checksum keeps this above 0 even for an empty payload, so every frame is completed and
    // counted in the branch above.
    frameLeft_ = gnss::ubxDeclaredLength(header_[kUbxLengthOffset], header_[kUbxLengthOffset + 1]) +
                 kUbxChecksumLength;
    headerTaken_ = 0;
  }
}

void RecordProgress::show(std::int64_t nowMs) {
  // shownMs_ starts at -1, so the first call writes at once.
  if (shownMs_ >= 0 && nowMs - shownMs_ < kShowEveryMs) return;
  write(nowMs);
}

void RecordProgress::finish(std::int64_t nowMs) {
  write(nowMs);
  err_ << '\n' << std::flush;
}

void RecordProgress::write(std::int64_t nowMs) {
  shownMs_ = nowMs;
  // The line only grows, so nothing of the last one is left to clear.
  err_ << "\rrecording: " << frames_ << " frames, " << bytes_ - heldBack_ << " bytes, "
       << elapsed(nowMs - startMs_) << std::flush;
}

}  // namespace gpsdo::cli
