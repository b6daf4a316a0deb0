// SPDX-License-Identifier: BSD-3-Clause
// Feeds arbitrary bytes to the frames of a network client, as a client of the
// UBX server may send anything: once whole and once cut into pieces of a
// length taken from the first byte. The frames found, the stray bytes and the
// bad checksums must not depend on the cut, and no frame may carry more than
// the limit, taken from the second byte.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "share/client_frames.h"

namespace {

using gpsdo::share::ClientFrames;
using gpsdo::share::UbxMessage;

// Folds each frame and each oversized header into one number.
class DigestingSink final : public ClientFrames::Sink {
 public:
  explicit DigestingSink(std::size_t largest) : largest_(largest) {}

  void frame(const UbxMessage& message) override {
    if (message.payload.size() > largest_) std::abort();
    add(message.messageClass, message.messageId, message.payload.size());
    for (const std::uint8_t byte : message.payload) value = value * 131 + byte;
  }
  void oversized(std::uint8_t messageClass, std::uint8_t messageId,
                 std::size_t declaredLength) override {
    if (declaredLength <= largest_) std::abort();
    add(messageClass, messageId, declaredLength + 0x10000);
  }

  std::uint64_t value = 0;

 private:
  void add(std::uint8_t messageClass, std::uint8_t messageId, std::size_t length) {
    value = ((value * 31 + messageClass) * 31 + messageId) * 31 + length;
  }

  std::size_t largest_;
};

struct Outcome {
  std::uint64_t frames;
  std::size_t stray;
  std::size_t badChecksums;
  bool operator==(const Outcome&) const = default;
};

Outcome feed(std::span<const std::uint8_t> bytes, std::size_t piece, std::size_t largest) {
  ClientFrames frames;
  DigestingSink sink(largest);
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    frames.feed(bytes.subspan(at, std::min(piece, bytes.size() - at)), largest, sink);
  }
  return {sink.value, frames.strayBytes(), frames.badChecksums()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t piece = data[0] % 64 + 1;
  const std::size_t largest = std::size_t{data[1]} * 4;
  const std::span<const std::uint8_t> bytes(data + 2, size - 2);
  if (!(feed(bytes, bytes.size() + 1, largest) == feed(bytes, piece, largest))) std::abort();
  return 0;
}
