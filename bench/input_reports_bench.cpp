// SPDX-License-Identifier: BSD-3-Clause
// Throughput of the input report walk: full 13000-byte reads of 64-byte
// reports, every one carrying receiver bytes, into a sink that only sums.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "device/input_reports.h"
#include "platform/hid/hid_backend.h"
#include "ui/model/controls.h"

namespace {

using gpsdo::device::DeviceLinkState;
using gpsdo::device::InputReports;

constexpr std::uint16_t kReportLength = 64;
constexpr std::size_t kReadBytes = gpsdo::platform::kMaxInputReadBytes;

class SummingSink : public gpsdo::device::UbxByteSink {
 public:
  std::uint64_t sum = 0;
  void feedUbxBytes(std::span<const std::uint8_t> bytes) override {
    for (std::uint8_t byte : bytes) sum += byte;
  }
};

// The walk never calls the backend; only the constructor needs one.
class NoHid : public gpsdo::platform::HidBackend {
 public:
  std::vector<gpsdo::platform::HidDeviceInfo> enumerate() override { return {}; }
  gpsdo::platform::HidHandle open(const std::string&, gpsdo::platform::HidOpenMode) override {
    return gpsdo::platform::kInvalidHidHandle;
  }
  gpsdo::platform::HidOpenFailure lastOpenFailure() const override { return {}; }
  void close(gpsdo::platform::HidHandle) override {}
  bool getString(gpsdo::platform::HidHandle, gpsdo::platform::HidStringKind,
                 std::span<std::uint8_t>) override {
    return false;
  }
  bool getReportLengths(gpsdo::platform::HidHandle, gpsdo::platform::HidReportLengths&) override {
    return false;
  }
  bool setFeature(gpsdo::platform::HidHandle, std::span<const std::uint8_t>) override {
    return false;
  }
  bool getFeature(gpsdo::platform::HidHandle, std::span<std::uint8_t>) override { return false; }
  bool readInput(gpsdo::platform::HidHandle, std::span<std::uint8_t>, std::size_t&) override {
    return false;
  }
};

void BM_ProcessInputReports(benchmark::State& benchState) {
  NoHid hid;
  auto state = std::make_unique<DeviceLinkState>();
  state->inputReportLength = kReportLength;
  for (std::size_t i = 0; i < kReadBytes; ++i) {
    state->inputReportBuffer[i] = static_cast<std::uint8_t>(i * 7);
  }
  for (std::size_t start = 0; start + kReportLength <= kReadBytes; start += kReportLength) {
    state->inputReportBuffer[start + 1] = 0x05;
    state->inputReportBuffer[start + 2] = 1;
  }
  gpsdo::ui::Label status("Status");
  SummingSink sink;
  InputReports reports(hid, *state);

  for (auto _ : benchState) {
    reports.processInputReports(kReadBytes, status, sink);
    benchmark::DoNotOptimize(sink.sum);
  }
  benchState.SetBytesProcessed(static_cast<std::int64_t>(benchState.iterations() * kReadBytes));
}
BENCHMARK(BM_ProcessInputReports);

}  // namespace

BENCHMARK_MAIN();
