// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Whole UBX frames out of the bytes a network client sends: sync pair,
// class, id, length, payload and a correct checksum. Bytes outside frames and
// frames with a wrong checksum are dropped and counted. A header that declares
// more payload than the device can take is abandoned at once and the search
// for a frame goes on after its first sync byte, so a stray header never
// swallows the valid frames behind it.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "gnss/ubx_frame.h"

namespace gpsdo::share {

struct UbxMessage {
  std::uint8_t messageClass = 0;
  std::uint8_t messageId = 0;
  std::span<const std::uint8_t> payload;  // lives only for the call
};

class ClientFrames {
 public:
  class Sink {
   public:
    virtual ~Sink() = default;
    virtual void frame(const UbxMessage& message) = 0;
    // A header declaring declaredLength payload bytes, more than the limit.
    virtual void oversized(std::uint8_t messageClass, std::uint8_t messageId,
                           std::size_t declaredLength) = 0;
  };

  ClientFrames();

  // Tells sink of every frame these bytes complete, in order; a frame may
  // span calls. largestPayload: what one frame may carry now.
  void feed(std::span<const std::uint8_t> bytes, std::size_t largestPayload, Sink& sink);

  std::size_t badChecksums() const { return badChecksums_; }
  std::size_t strayBytes() const { return strayBytes_; }

 private:
  void take(std::uint8_t byte, std::size_t largestPayload, Sink& sink);
  void abandonHeader(std::size_t largestPayload, Sink& sink);
  void finish(Sink& sink);

  std::unique_ptr<std::array<std::uint8_t, gnss::kUbxLongestFrame>> frame_;  // allocated once
  std::size_t size_ = 0;                                                     // bytes of frame_ held
  std::size_t expected_ = 0;  // whole frame's size, once the length is in
  std::size_t badChecksums_ = 0;
  std::size_t strayBytes_ = 0;
};

}  // namespace gpsdo::share
