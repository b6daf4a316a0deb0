// SPDX-License-Identifier: BSD-3-Clause
#include "share/client_frames.h"

#include "gnss/ubx_parser.h"

namespace gpsdo::share {
namespace {

using gnss::kUbxSync1;
using gnss::kUbxSync2;
constexpr std::size_t kHeaderSize = 6;
constexpr std::size_t kChecksumSize = 2;
constexpr std::size_t kLengthOffset = 4;

}  // namespace

ClientFrames::ClientFrames()
    : frame_(std::make_unique<std::array<std::uint8_t, kLargestUbxFrame>>()) {}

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
  if (size_ == kHeaderSize) {
    const std::size_t length = frame[kLengthOffset] | (std::size_t{frame[kLengthOffset + 1]} << 8);
    if (length > largestPayload) {
      sink.oversized(frame[2], frame[3], length);
      abandonHeader(largestPayload, sink);
      return;
    }
    expected_ = kHeaderSize + length + kChecksumSize;
  }
  if (size_ > kHeaderSize && size_ == expected_) finish(sink);
}

// The five bytes after the sync byte are searched again. The write position
// stays behind the read position, and a nested abandonment holds fewer bytes.
void ClientFrames::abandonHeader(std::size_t largestPayload, Sink& sink) {
  strayBytes_ += 2;
  const std::array<std::uint8_t, kHeaderSize - 1> rest{(*frame_)[1], (*frame_)[2], (*frame_)[3],
                                                       (*frame_)[4], (*frame_)[5]};
  size_ = 0;
  expected_ = 0;
  for (const std::uint8_t byte : rest) take(byte, largestPayload, sink);
}

void ClientFrames::finish(Sink& sink) {
  const auto& frame = *frame_;
  std::uint8_t a = 0;
  std::uint8_t b = 0;
  for (std::size_t i = 2; i < size_ - kChecksumSize; ++i) {
    a = static_cast<std::uint8_t>(a + frame[i]);
    b = static_cast<std::uint8_t>(b + a);
  }
  const std::size_t length = size_ - kHeaderSize - kChecksumSize;
  size_ = 0;
  if (a != frame[kHeaderSize + length] || b != frame[kHeaderSize + length + 1]) {
    ++badChecksums_;
    return;
  }
  sink.frame(UbxMessage{frame[2], frame[3], std::span(frame).subspan(kHeaderSize, length)});
}

}  // namespace gpsdo::share
