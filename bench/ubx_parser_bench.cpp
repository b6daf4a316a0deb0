// SPDX-License-Identifier: BSD-3-Clause
// Throughput of the receiver stream: framing, dispatch and the decoders on a
// realistic stream (one NAV-PVT, NAV-CLOCK and 30-satellite NAV-SAT a second,
// a few noise bytes between the frames).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <span>
#include <vector>

#include "gnss/navigation.h"
#include "gnss/navigation_dispatch.h"
#include "gnss/satellite_chart.h"
#include "gnss/ubx_parser.h"
#include "platform/null_services.h"
#include "sim/ubx_frame.h"
#include "ui/model/main_window.h"

namespace {

using namespace gpsdo;

class NoDecoders : public gnss::NavigationMessageHandler {
 public:
  void decodeNavPvt(const std::uint8_t*) override {}
  void decodeNavClock(const std::uint8_t*) override {}
  void updateNavSat(const std::uint8_t*) override {}
};

constexpr int kSeconds = 100;
constexpr int kSatellites = 30;
constexpr int kMaxNoiseBytes = 8;

std::vector<std::uint8_t> realisticStream() {
  std::mt19937 random(7);
  std::vector<std::uint8_t> stream;
  auto noise = [&] {
    const int n = static_cast<int>(random() % (kMaxNoiseBytes + 1));
    for (int i = 0; i < n; ++i) stream.push_back(static_cast<std::uint8_t>(random()));
  };
  for (int s = 0; s < kSeconds; ++s) {
    sim::NavPvtFields pvt;
    pvt.second = static_cast<std::uint8_t>(s % 60);
    pvt.lat += s;
    sim::appendUbxFrame(stream, sim::kClassNav, sim::kIdNavPvt, sim::navPvtPayload(pvt));
    noise();
    sim::appendUbxFrame(stream, sim::kClassNav, sim::kIdNavClock,
                        sim::navClockPayload({.clkD = -250 + s}));
    noise();
    std::vector<sim::NavSatBlock> blocks;
    for (int k = 0; k < kSatellites; ++k) {
      blocks.push_back({.svId = static_cast<std::uint8_t>(k + 1),
                        .cno = static_cast<std::uint8_t>(20 + (k * 7 + s) % 30),
                        .elev = static_cast<std::int8_t>(k % 10 == 0 ? -5 : 10 + k),
                        .flags = k % 6 == 0 ? 0u : sim::kNavSatSvUsed});
    }
    sim::appendUbxFrame(stream, sim::kClassNav, sim::kIdNavSat, sim::navSatPayload(0, blocks));
    noise();
  }
  return stream;
}

// The receiver bytes of one 64-byte input report.
constexpr std::size_t kReportSlice = 61;

// Through the byte sink interface, one report's slice at a time, as the input
// report walk hands the bytes over.
void feed(benchmark::State& state, device::UbxByteSink& sink) {
  const std::vector<std::uint8_t> stream = realisticStream();
  const std::span<const std::uint8_t> all(stream);
  for (auto _ : state) {
    for (std::size_t at = 0; at < all.size(); at += kReportSlice) {
      sink.feedUbxBytes(all.subspan(at, std::min(kReportSlice, all.size() - at)));
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                          static_cast<std::int64_t>(stream.size()));
}

void BM_FeedUbxByte_WithDecoders(benchmark::State& state) {
  ui::MainWindow window;
  platform::NullEventPump pump;
  platform::NullSystemClock clock;
  ui::NumberLocale locale;
  gnss::Navigation navigation({window.UTC, window.Label13, window.GPSposition}, clock, pump,
                              locale);
  navigation.clockSetRequested = true;
  gnss::SatelliteChart chart(
      {window.PicSat, window.Sat, window.Sat_average, window.CNoLine, window.CNoLbl}, pump, 15);
  chart.build();
  gnss::NavigationDispatch dispatch(navigation, chart);
  gnss::UbxParser parser(dispatch);
  feed(state, parser);
}
BENCHMARK(BM_FeedUbxByte_WithDecoders);

void BM_FeedUbxByte_FramingOnly(benchmark::State& state) {
  NoDecoders decoders;
  gnss::UbxParser parser(decoders);
  feed(state, parser);
}
BENCHMARK(BM_FeedUbxByte_FramingOnly);

}  // namespace

BENCHMARK_MAIN();
