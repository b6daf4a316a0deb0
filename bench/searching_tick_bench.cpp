// SPDX-License-Identifier: BSD-3-Clause
// Cost of one searching tick (no device of ours open): with no HID device
// attached, and with unrelated HID devices (keyboards, mice, security keys)
// beside it. "opens" counts the HID opens one tick makes.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

#include "app/frm_main.h"
#include "build_config.h"
#include "platform/null_services.h"
#include "sim/simulated_backend.h"

namespace {

using gpsdo::platform::HidHandle;
using gpsdo::platform::HidOpenMode;

// Another vendor's interfaces, as a desktop has them.
constexpr std::uint16_t kUnrelatedVendorId = 0x046D;
constexpr std::uint16_t kUnrelatedProductId = 0xC52B;

class CountingBackend : public gpsdo::sim::SimulatedBackend {
 public:
  std::int64_t opens = 0;
  HidHandle open(const std::string& path, HidOpenMode mode) override {
    ++opens;
    return SimulatedBackend::open(path, mode);
  }
};

void addUnrelatedDevices(CountingBackend& backend, int count) {
  for (int i = 0; i < count; ++i) {
    gpsdo::sim::DeviceIdentity identity;
    identity.path = "/dev/hidraw" + std::to_string(i);
    identity.vendorId = kUnrelatedVendorId;
    identity.productId = kUnrelatedProductId;
    identity.serialNumber = "UNRELATED" + std::to_string(i);
    backend.addDevice(identity);
  }
}

void BM_SearchingTick(benchmark::State& benchState) {
  CountingBackend backend;
  backend.setRecording(false);
  addUnrelatedDevices(backend, static_cast<int>(benchState.range(0)));
  gpsdo::platform::NullEventPump pump;
  gpsdo::platform::NullPauser pauser;
  gpsdo::platform::NullMessageBox messageBox;
  gpsdo::platform::NullSystemClock clock;
  gpsdo::platform::NullUrlOpener urls;
  gpsdo::app::FrmMain frm(gpsdo::app::Services{
      backend, pump, pauser, messageBox, clock, urls, gpsdo::ui::NumberLocale{'.'},
      gpsdo::device::buildSupportedDevices(), gpsdo::build::kMakerSite, gpsdo::build::kMapService,
      [] { return std::string(); }, [] {}});
  frm.load();
  backend.opens = 0;

  for (auto _ : benchState) {
    frm.window().Timer.fire();
  }
  benchState.counters["opens"] =
      benchmark::Counter(static_cast<double>(backend.opens), benchmark::Counter::kAvgIterations);
  frm.unload();
}
BENCHMARK(BM_SearchingTick)->Arg(0)->Arg(3)->Arg(16);

}  // namespace

BENCHMARK_MAIN();
