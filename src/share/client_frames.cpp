// SPDX-License-Identifier: BSD-3-Clause
#include "share/client_frames.h"

namespace gpsdo::share {
namespace {

using gnss::kUbxChecksumLength;
using gnss::kUbxHeaderLength;
using gnss::kUbxLengthOffset;
using gnss::kUbxSync1;
using gnss::kUbxSync2;
using gnss::kUbxSyncLength;

}  // namespace

ClientFrames::ClientFrames()
    : frame_(std::make_unique<std::array<std::uint8_t, gnss::kUbxLongestFrame>>()) {}

void ClientFrames::feed(std::span<const std::uint8_t> bytes, std::size_t largestPayload,
                        Sink& sink) {
  for (const std::uint8_t byte : bytes) take(byte, largestPayload, sink);
}

void ClientFrames::take(std::uint8_t byte, std::size_t largestPayload, Sink& sink) {
  auto& frame = *frame_;
  if (size_ == 0 && byte != kUbxSync1) {
    ++strayBytes_;
    return;
  }
  if (size_ == 1 && byte != kUbxSync2) {
    ++strayBytes_;
    size_ = byte == kUbxSync1 ? 1 : 0;  // a second B5 may start the frame
    return;
  }
  frame[size_++] = byte;
  if (size_ == kUbxHeaderLength) {
    const std::size_t length =
        gnss::ubxDeclaredLength(frame[kUbxLengthOffset], frame[kUbxLengthOffset + 1]);
    if (length > largestPayload) {
      sink.oversized(frame[2], frame[3], length);
      abandonHeader(largestPayload, sink);
      return;
    }
    expected_ = kUbxHeaderLength + length + kUbxChecksumLength;
  }
  if (size_ > kUbxHeaderLength && size_ == expected_) finish(sink);
}

// The five bytes after the sync byte are searched again. The write position
// stays behind the read position, and a nested abandonment holds fewer bytes.
void ClientFrames::abandonHeader(std::size_t largestPayload, Sink& sink) {
  strayBytes_ += 2;
  const std::array<std::uint8_t, kUbxHeaderLength - 1> rest{
      (*frame_)[1], (*frame_)[2], (*frame_)[3], (*frame_)[4], (*frame_)[5]};
  size_ = 0;
  expected_ = 0;
  for (const std::uint8_t byte : rest) take(byte, largestPayload, sink);
}

void ClientFrames::finish(Sink& sink) {
  const auto& frame = *frame_;
  const std::size_t length = size_ - kUbxHeaderLength - kUbxChecksumLength;
  gnss::UbxChecksum checksum;
  checksum.add(
      std::span(frame).subspan(kUbxSyncLength, size_ - kUbxSyncLength - kUbxChecksumLength));
  size_ = 0;
  if (checksum.a() != frame[kUbxHeaderLength + length] ||
      checksum.b() != frame[kUbxHeaderLength + length + 1]) {
    ++badChecksums_;
    return;
  }
  sink.frame(UbxMessage{frame[2], frame[3], std::span(frame).subspan(kUbxHeaderLength, length)});
}

}  // namespace gpsdo::share
