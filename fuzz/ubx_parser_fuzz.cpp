// SPDX-License-Identifier: BSD-3-Clause
// Feeds arbitrary bytes to the UBX parser: as a raw receiver stream, cut into
// feeds of a length taken from the first byte, both to the real decoders and
// against a slow spelling-out of which frames the stream holds; then as the
// payload of a checksum-correct navigation frame, so that the decoders meet
// payloads of every length.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gnss/navigation.h"
#include "gnss/navigation_dispatch.h"
#include "gnss/satellite_chart.h"
#include "gnss/ubx_parser.h"
#include "platform/null_services.h"
#include "ui/model/main_window.h"

namespace {

using namespace gpsdo;

constexpr std::array<std::uint8_t, 3> kNavIds = {gnss::kUbxIdNavPvt, gnss::kUbxIdNavClock,
                                                 gnss::kUbxIdNavSat};
constexpr std::size_t kLongestFrameLength = 32767;
constexpr std::size_t kLongestFeed = 64;
constexpr std::size_t kFrameOverhead = 8;

struct Receiver {
  Receiver() {
    navigation.clockSetRequested = true;
    chart.build();
  }

  ui::MainWindow window;
  platform::NullEventPump pump;
  platform::NullSystemClock clock;
  ui::NumberLocale locale;
  gnss::Navigation navigation{
      {window.UTC, window.Label13, window.GPSposition}, clock, pump, locale};
  gnss::SatelliteChart chart{
      {window.PicSat, window.Sat, window.Sat_average, window.CNoLine, window.CNoLbl}, pump, 15};
  gnss::NavigationDispatch dispatch{navigation, chart};
  gnss::UbxParser parser{dispatch};
};

// One good frame of class NAV around data, its checksum computed on the way.
void feedAsNavFrame(gnss::UbxParser& parser, std::uint8_t id, const std::uint8_t* data,
                    std::size_t size) {
  std::uint8_t a = 0, b = 0;
  auto feed = [&](std::uint8_t byte) {
    a = static_cast<std::uint8_t>(a + byte);
    b = static_cast<std::uint8_t>(b + a);
    parser.feedUbxByte(byte);
  };
  parser.feedUbxByte(gnss::kUbxSync1);
  parser.feedUbxByte(gnss::kUbxSync2);
  feed(gnss::kUbxClassNav);
  feed(id);
  feed(static_cast<std::uint8_t>(size));
  feed(static_cast<std::uint8_t>(size >> 8));
  for (std::size_t i = 0; i < size; ++i) feed(data[i]);
  parser.feedUbxByte(a);
  parser.feedUbxByte(b);
}

// Each piece is a read of one connection: telling late NAV-PVTs apart must
// change nothing of which frames are found.
void feedInPieces(gnss::UbxParser& parser, std::span<const std::uint8_t> bytes, std::size_t piece) {
  for (std::size_t at = 0; at < bytes.size(); at += piece) {
    parser.beginRead(1);
    parser.feedUbxBytes(bytes.subspan(at, std::min(piece, bytes.size() - at)));
  }
}

// Folds the class, ID and payload of each frame handed on into one number.
struct FrameDigest {
  std::uint64_t value = 0;
  void add(std::uint8_t cls, std::uint8_t id, const std::uint8_t* payload, std::size_t length) {
    if (cls != gnss::kUbxClassNav) return;
    if (id != gnss::kUbxIdNavPvt && id != gnss::kUbxIdNavClock && id != gnss::kUbxIdNavSat) return;
    value = value * 31 + id;
    for (std::size_t i = 0; i < length; ++i) value = value * 131 + payload[i];
    value = value * 31 + length;
  }
};

class DigestingHandler final : public gnss::NavigationMessageHandler {
 public:
  void decodeNavPvt(const std::uint8_t* payload) override { add(payload); }
  void decodeNavClock(const std::uint8_t* payload) override { add(payload); }
  void updateNavSat(const std::uint8_t* payload) override { add(payload); }

  const gnss::UbxParser* parser = nullptr;
  FrameDigest digest;

 private:
  void add(const std::uint8_t* payload) {
    digest.add(parser->ubxClass(), parser->ubxId(), payload,
               static_cast<std::size_t>(parser->ubxLength()));
  }
};

constexpr std::size_t kIncomplete = SIZE_MAX;

// The size of the good frame that begins at p, 0 when none does, or
// kIncomplete when the bytes end before that is known.
std::size_t goodFrameAt(const std::uint8_t* p, std::size_t n) {
  if (p[0] != gnss::kUbxSync1) return 0;
  if (n < 2) return kIncomplete;
  if (p[1] != gnss::kUbxSync2) return 0;
  if (n < 3) return kIncomplete;
  if (p[2] == 0xFF) return 0;
  if (n < 4) return kIncomplete;
  if (p[3] == 0xFF) return 0;
  if (n < 6) return kIncomplete;
  const std::size_t length = p[4] | std::size_t{p[5]} << 8;
  if (length > gnss::kUbxLongestPayload) return 0;
  if (n < length + kFrameOverhead - 1) return kIncomplete;
  std::uint8_t a = 0, b = 0;
  for (std::size_t i = 2; i < length + 6; ++i) {
    a = static_cast<std::uint8_t>(a + p[i]);
    b = static_cast<std::uint8_t>(b + a);
  }
  if (p[length + 6] != a) return 0;
  if (n < length + kFrameOverhead) return kIncomplete;
  return p[length + 7] == b ? length + kFrameOverhead : 0;
}

// What the framing must find, spelled out slowly: a good frame at a byte is
// handed on and stepped over; anything else moves on by one byte. A frame
// still undecided at the end hides whatever follows its first byte.
FrameDigest framesIn(std::span<const std::uint8_t> bytes) {
  FrameDigest digest;
  for (std::size_t i = 0; i < bytes.size();) {
    const std::size_t frame = goodFrameAt(bytes.data() + i, bytes.size() - i);
    if (frame == kIncomplete) break;
    if (frame == 0) {
      ++i;
      continue;
    }
    digest.add(bytes[i + 2], bytes[i + 3], bytes.data() + i + 6, frame - kFrameOverhead);
    i += frame;
  }
  return digest;
}

void checkFramesFound(std::span<const std::uint8_t> bytes, std::size_t piece) {
  DigestingHandler handler;
  gnss::UbxParser parser(handler);
  handler.parser = &parser;
  feedInPieces(parser, bytes, piece);
  if (handler.digest.value != framesIn(bytes).value) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Receiver receiver;
  if (size == 0) return 0;
  const std::span<const std::uint8_t> stream(data, size);
  const std::size_t piece = data[0] % kLongestFeed + 1;
  receiver.parser.reset();
  feedInPieces(receiver.parser, stream, piece);
  checkFramesFound(stream, piece);

  receiver.parser.reset();
  const std::size_t payloadSize = size - 1 < kLongestFrameLength ? size - 1 : kLongestFrameLength;
  feedAsNavFrame(receiver.parser, kNavIds[data[0] % kNavIds.size()], data + 1, payloadSize);
  return 0;
}
