// SPDX-License-Identifier: BSD-3-Clause
// How many intact frames the framing hands on from damaged receiver streams,
// and how fast it frames a clean capture next to a tight state machine that
// keeps its state in registers over the whole buffer.
//
// Streams: an hour of one NAV-PVT, NAV-CLOCK and NAV-SAT (20 to 40
// satellites) a second, each frame's iTOW its index in the stream. Damage:
//   between   1 % random bytes, placed only between frames;
//   anywhere  0.2 % random bytes, each inserted before a random stream byte;
//   dropped   1 % of the 61-byte receiver slices of 64-byte input reports
//             lost, in runs of 8 reports (the kernel's queue overflowing).
// Counters: intact = frames whose bytes all arrive unchanged and in one
// piece; handed_on_pct = those of them that reach the handler; false_frames =
// frames handed on that were not intact.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "gnss/ubx_parser.h"
#include "sim/pseudo_random.h"
#include "sim/ubx_frame.h"

namespace {

using namespace gpsdo;

constexpr int kSeconds = 3600;
constexpr std::size_t kReportSlice = 61;  // receiver bytes of one 64-byte report
constexpr int kDropRun = 8;
constexpr std::uint64_t kPerTenThousand = 10000;
constexpr std::uint64_t kBetweenRate = 100;  // 1 %
constexpr std::uint64_t kAnywhereRate = 20;  // 0.2 %
// A run starts at 1 in 800 reports, so about 1 % of them are dropped.
constexpr std::uint64_t kDropRunStart = 800;

struct Capture {
  std::vector<std::uint8_t> bytes;
  std::vector<std::size_t> frameStarts;  // frame i spans [frameStarts[i], frameStarts[i + 1])
};

Capture cleanCapture() {
  sim::PseudoRandom random(13);
  Capture capture;
  auto add = [&](std::uint8_t id, const std::vector<std::uint8_t>& payload) {
    capture.frameStarts.push_back(capture.bytes.size());
    sim::appendUbxFrame(capture.bytes, sim::kClassNav, id, payload);
  };
  for (int s = 0; s < kSeconds; ++s) {
    auto iTow = [&] { return static_cast<std::uint32_t>(capture.frameStarts.size()); };
    add(sim::kIdNavPvt, sim::navPvtPayload({.iTow = iTow(),
                                            .second = static_cast<std::uint8_t>(s % 60),
                                            .lon = random.between(-1800000, 1800000),
                                            .lat = random.between(-900000, 900000)}));
    add(sim::kIdNavClock, sim::navClockPayload({.iTow = iTow(),
                                                .clkB = random.between(-100000, 100000),
                                                .clkD = random.between(-500, 500)}));
    std::vector<sim::NavSatBlock> blocks(static_cast<std::size_t>(random.between(20, 40)));
    for (std::size_t k = 0; k < blocks.size(); ++k) {
      blocks[k] = {.gnssId = static_cast<std::uint8_t>(k % 4),
                   .svId = static_cast<std::uint8_t>(k + 1),
                   .cno = static_cast<std::uint8_t>(random.between(0, 50)),
                   .elev = static_cast<std::int8_t>(random.between(-10, 90)),
                   .azim = static_cast<std::int16_t>(random.between(0, 359)),
                   .prRes = static_cast<std::int16_t>(random.between(-300, 300)),
                   .flags = static_cast<std::uint32_t>(random.next())};
    }
    add(sim::kIdNavSat, sim::navSatPayload(iTow(), blocks));
  }
  capture.frameStarts.push_back(capture.bytes.size());
  return capture;
}

std::size_t frameCount(const Capture& capture) {
  return capture.frameStarts.size() - 1;
}

struct DamagedStream {
  std::vector<std::vector<std::uint8_t>> slices;  // as the input report walk hands them on
  std::vector<bool> intact;                       // by frame index
};

void sliceInto(DamagedStream& out, std::span<const std::uint8_t> bytes) {
  for (std::size_t at = 0; at < bytes.size(); at += kReportSlice) {
    const auto slice = bytes.subspan(at, std::min(kReportSlice, bytes.size() - at));
    out.slices.emplace_back(slice.begin(), slice.end());
  }
}

std::uint8_t randomByte(sim::PseudoRandom& random) {
  return static_cast<std::uint8_t>(random.next());
}

bool chance(sim::PseudoRandom& random, std::uint64_t perTenThousand) {
  return random.next() % kPerTenThousand < perTenThousand;
}

DamagedStream noiseBetweenFrames(const Capture& capture) {
  sim::PseudoRandom random(1);
  DamagedStream out{{}, std::vector<bool>(frameCount(capture), true)};
  std::vector<std::uint8_t> bytes;
  for (std::size_t f = 0; f < frameCount(capture); ++f) {
    int noise = 0;
    for (std::size_t i = capture.frameStarts[f]; i < capture.frameStarts[f + 1]; ++i) {
      bytes.push_back(capture.bytes[i]);
      if (chance(random, kBetweenRate)) ++noise;
    }
    for (int n = 0; n < noise; ++n) bytes.push_back(randomByte(random));
  }
  sliceInto(out, bytes);
  return out;
}

DamagedStream noiseAnywhere(const Capture& capture) {
  sim::PseudoRandom random(2);
  DamagedStream out{{}, std::vector<bool>(frameCount(capture), true)};
  std::vector<std::uint8_t> bytes;
  for (std::size_t f = 0; f < frameCount(capture); ++f) {
    for (std::size_t i = capture.frameStarts[f]; i < capture.frameStarts[f + 1]; ++i) {
      if (chance(random, kAnywhereRate)) {
        bytes.push_back(randomByte(random));
        if (i != capture.frameStarts[f]) out.intact[f] = false;
      }
      bytes.push_back(capture.bytes[i]);
    }
  }
  sliceInto(out, bytes);
  return out;
}

DamagedStream droppedReports(const Capture& capture) {
  sim::PseudoRandom random(3);
  DamagedStream out{{}, std::vector<bool>(frameCount(capture), true)};
  std::size_t frame = 0;
  int dropping = 0;
  for (std::size_t at = 0; at < capture.bytes.size(); at += kReportSlice) {
    const std::size_t end = std::min(at + kReportSlice, capture.bytes.size());
    if (dropping == 0 && random.next() % kDropRunStart == 0) dropping = kDropRun;
    const bool dropped = dropping > 0;
    if (dropped) --dropping;
    if (!dropped) {
      out.slices.emplace_back(capture.bytes.begin() + static_cast<std::ptrdiff_t>(at),
                              capture.bytes.begin() + static_cast<std::ptrdiff_t>(end));
    }
    while (frame + 1 < capture.frameStarts.size() && capture.frameStarts[frame] < end) {
      if (dropped) out.intact[frame] = false;
      if (capture.frameStarts[frame + 1] > end) break;  // also lies in the next slice
      ++frame;
    }
  }
  return out;
}

// Counts the frames handed on, by the iTOW that names them.
class CountingHandler final : public gnss::NavigationMessageHandler {
 public:
  explicit CountingHandler(const std::vector<bool>& intact) : intact_(intact) {}

  void decodeNavPvt(const std::uint8_t* payload) override { count(payload); }
  void decodeNavClock(const std::uint8_t* payload) override { count(payload); }
  void updateNavSat(const std::uint8_t* payload) override { count(payload); }

  std::size_t intactHandedOn = 0;
  std::size_t falseFrames = 0;

 private:
  void count(const std::uint8_t* payload) {
    const std::uint32_t iTow = payload[0] | payload[1] << 8 | payload[2] << 16 |
                               static_cast<std::uint32_t>(payload[3]) << 24;
    if (iTow < intact_.size() && intact_[iTow]) {
      ++intactHandedOn;
    } else {
      ++falseFrames;
    }
  }

  const std::vector<bool>& intact_;
};

void recover(benchmark::State& state, const DamagedStream& stream) {
  CountingHandler handler(stream.intact);
  for (auto _ : state) {
    handler.intactHandedOn = handler.falseFrames = 0;
    gnss::UbxParser parser(handler);
    for (const auto& slice : stream.slices) parser.feedUbxBytes(slice);
  }
  const auto intact = std::count(stream.intact.begin(), stream.intact.end(), true);
  state.counters["intact"] = static_cast<double>(intact);
  state.counters["handed_on_pct"] =
      100.0 * static_cast<double>(handler.intactHandedOn) / static_cast<double>(intact);
  state.counters["false_frames"] = static_cast<double>(handler.falseFrames);
}

void BM_Recovery_NoiseBetweenFrames(benchmark::State& state) {
  recover(state, noiseBetweenFrames(cleanCapture()));
}
BENCHMARK(BM_Recovery_NoiseBetweenFrames)->Unit(benchmark::kMillisecond);

void BM_Recovery_NoiseAnywhere(benchmark::State& state) {
  recover(state, noiseAnywhere(cleanCapture()));
}
BENCHMARK(BM_Recovery_NoiseAnywhere)->Unit(benchmark::kMillisecond);

void BM_Recovery_DroppedReports(benchmark::State& state) {
  recover(state, droppedReports(cleanCapture()));
}
BENCHMARK(BM_Recovery_DroppedReports)->Unit(benchmark::kMillisecond);

class FrameCounter final : public gnss::NavigationMessageHandler {
 public:
  void decodeNavPvt(const std::uint8_t*) override { ++frames; }
  void decodeNavClock(const std::uint8_t*) override { ++frames; }
  void updateNavSat(const std::uint8_t*) override { ++frames; }
  std::size_t frames = 0;
};

// The reference: the framing rules in one call over a whole buffer, every
// field of the frame machine in a local.
void frameInRegisters(std::span<const std::uint8_t> in, std::uint8_t* payload,
                      gnss::NavigationMessageHandler& handler) {
  unsigned state = 0, length = 0, count = 0;
  std::uint8_t cls = 0, id = 0, a = 0, b = 0;
  for (const std::uint8_t byte : in) {
    switch (state) {
      case 0:
        state = byte == 0xB5 ? 1 : 0;
        break;
      case 1:
        state = byte == 0x62 ? 2 : 0;
        a = b = 0;
        break;
      case 2:
        cls = byte;
        state = byte == 0xFF ? 0 : 3;
        a += byte;
        b += a;
        break;
      case 3:
        id = byte;
        state = byte == 0xFF ? 0 : 4;
        a += byte;
        b += a;
        break;
      case 4:
        length = byte;
        state = 5;
        a += byte;
        b += a;
        break;
      case 5:
        length |= unsigned{byte} << 8;
        count = 0;
        state = byte >= 0x80 ? 0 : length == 0 ? 7 : 6;
        a += byte;
        b += a;
        break;
      case 6:
        payload[count++] = byte;
        a += byte;
        b += a;
        if (count == length) state = 7;
        break;
      case 7:
        state = byte == a ? 8 : 0;
        break;
      default:
        if (byte == b && cls == gnss::kUbxClassNav) {
          if (id == gnss::kUbxIdNavPvt) handler.decodeNavPvt(payload);
          if (id == gnss::kUbxIdNavClock) handler.decodeNavClock(payload);
          if (id == gnss::kUbxIdNavSat) handler.updateNavSat(payload);
        }
        state = 0;
        break;
    }
  }
}

void setCleanThroughput(benchmark::State& state, std::size_t bytes, const FrameCounter& counter) {
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
  state.counters["frames"] =
      static_cast<double>(counter.frames) / static_cast<double>(state.iterations());
}

void BM_Clean_RegisterStateMachine(benchmark::State& state) {
  const Capture capture = cleanCapture();
  std::vector<std::uint8_t> payload(gnss::kUbxPayloadSize);
  FrameCounter counter;
  for (auto _ : state) {
    frameInRegisters(capture.bytes, payload.data(), counter);
    benchmark::ClobberMemory();
  }
  setCleanThroughput(state, capture.bytes.size(), counter);
}
BENCHMARK(BM_Clean_RegisterStateMachine);

// As the input report walk feeds it: one call per report's slice.
void BM_Clean_ParserPerReport(benchmark::State& state) {
  const Capture capture = cleanCapture();
  const std::span<const std::uint8_t> all(capture.bytes);
  FrameCounter counter;
  gnss::UbxParser parser(counter);
  for (auto _ : state) {
    for (std::size_t at = 0; at < all.size(); at += kReportSlice) {
      parser.feedUbxBytes(all.subspan(at, std::min(kReportSlice, all.size() - at)));
    }
    benchmark::ClobberMemory();
  }
  setCleanThroughput(state, all.size(), counter);
}
BENCHMARK(BM_Clean_ParserPerReport);

void BM_Clean_ParserByteAtATime(benchmark::State& state) {
  const Capture capture = cleanCapture();
  FrameCounter counter;
  gnss::UbxParser parser(counter);
  for (auto _ : state) {
    for (const std::uint8_t byte : capture.bytes) parser.feedUbxByte(byte);
    benchmark::ClobberMemory();
  }
  setCleanThroughput(state, capture.bytes.size(), counter);
}
BENCHMARK(BM_Clean_ParserByteAtATime);

}  // namespace

BENCHMARK_MAIN();
