// SPDX-License-Identifier: BSD-3-Clause
// One NAV-SAT update of the chart with the largest message: 255 blocks.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "gnss/satellite_chart.h"
#include "platform/null_services.h"
#include "sim/ubx_frame.h"
#include "ui/model/main_window.h"

namespace {

using namespace gpsdo;

void BM_UpdateNavSat_255Blocks(benchmark::State& state) {
  ui::MainWindow window;
  platform::NullEventPump pump;
  gnss::SatelliteChart chart(
      {window.PicSat, window.Sat, window.Sat_average, window.CNoLine, window.CNoLbl}, pump, 15);
  chart.build();

  // Alternate two messages so that the bars really move every update.
  std::vector<std::vector<std::uint8_t>> payloads;
  for (int variant = 0; variant < 2; ++variant) {
    std::vector<sim::NavSatBlock> blocks;
    for (int k = 0; k < static_cast<int>(sim::kNavSatMaxBlocks); ++k) {
      blocks.push_back({.cno = static_cast<std::uint8_t>(15 + (k * 3 + variant * 5) % 35),
                        .elev = static_cast<std::int8_t>(k % 8 == 0 ? -3 : 5 + k % 80),
                        .flags = k % 5 == 0 ? 0u : sim::kNavSatSvUsed});
    }
    payloads.push_back(sim::navSatPayload(0, blocks));
  }
  std::size_t next = 0;
  for (auto _ : state) {
    chart.updateNavSat(payloads[next].data());
    next ^= 1;
    benchmark::DoNotOptimize(chart.averageCno());
  }
}
BENCHMARK(BM_UpdateNavSat_255Blocks);

}  // namespace

BENCHMARK_MAIN();
