// SPDX-License-Identifier: BSD-3-Clause
// What sharing the receiver's stream costs: the bytes per second the TCP
// server delivers to 1 and to 10 clients on loopback (clients in the same
// process, drained by the same event loop), and the walk of full 13000-byte
// reads of 64-byte reports with and without the server or the recorder
// watching it.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QTcpSocket>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "device/input_reports.h"
#include "share/ubx_recorder.h"
#include "share/ubx_server.h"
#include "tests/support/recording_hid.h"
#include "ui/model/controls.h"

namespace {

using namespace gpsdo;

constexpr std::uint16_t kReportLength = 64;
constexpr std::size_t kReadBytes = platform::kMaxInputReadBytes;
constexpr std::size_t kSlice = kReportLength - device::kReceiverDataOffset;

struct Drain {
  QTcpSocket socket;
  std::int64_t received = 0;
  char buffer[65536];
  explicit Drain(quint16 port) {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] {
      while (socket.bytesAvailable() > 0) received += socket.read(buffer, sizeof buffer);
    });
    socket.connectToHost(QHostAddress::LocalHost, port);
  }
};

quint16 portOf(const share::UbxServer& server) {
  const std::string address = server.address();
  return static_cast<quint16>(std::stoi(address.substr(address.rfind(':') + 1)));
}

std::unique_ptr<share::UbxServer> listening() {
  auto server = std::make_unique<share::UbxServer>(nullptr);
  std::string error;
  if (!server->listen(share::ListenAddress{}, error)) std::abort();
  return server;
}

std::vector<std::unique_ptr<Drain>> connect(share::UbxServer& server, int count) {
  std::vector<std::unique_ptr<Drain>> clients;
  for (int i = 0; i < count; ++i) clients.push_back(std::make_unique<Drain>(portOf(server)));
  while (server.clientCount() < static_cast<std::size_t>(count)) QCoreApplication::processEvents();
  return clients;
}

// One read's slices to every client, until each has them all.
void BM_ServerToClients(benchmark::State& state) {
  auto server = listening();
  const auto clients = connect(*server, static_cast<int>(state.range(0)));
  const std::vector<std::uint8_t> slice(kSlice, 0x5A);
  const std::size_t slices = kReadBytes / kReportLength;
  std::int64_t sent = 0;
  for (auto _ : state) {
    for (std::size_t i = 0; i < slices; ++i) server->receiverBytes(slice);
    sent += static_cast<std::int64_t>(slices * kSlice);
    for (;;) {
      QCoreApplication::processEvents();
      bool all = true;
      for (const auto& client : clients) all = all && client->received == sent;
      if (all) break;
    }
  }
  state.SetBytesProcessed(sent);  // the stream's bytes; each client got all of them
  state.counters["clients"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_ServerToClients)->Arg(1)->Arg(10)->UseRealTime();

class SummingSink : public device::UbxByteSink {
 public:
  std::uint64_t sum = 0;
  void feedUbxBytes(std::span<const std::uint8_t> bytes) override {
    for (std::uint8_t byte : bytes) sum += byte;
  }
};

struct Walk {
  Walk() {
    state->inputReportLength = kReportLength;
    for (std::size_t start = 0; start + kReportLength <= kReadBytes; start += kReportLength) {
      state->inputReportBuffer[start + 1] = 0x05;
      state->inputReportBuffer[start + 2] = 1;
    }
  }
  std::unique_ptr<device::DeviceLinkState> state = std::make_unique<device::DeviceLinkState>();
  ui::Label status{"Status"};
  SummingSink sink;
};

void runWalk(benchmark::State& state, device::ReceiverByteObserver* observer, bool pump) {
  Walk walk;
  testing::RecordingHid hid;  // the walk never calls it
  device::InputReports reports(hid, *walk.state);
  reports.setReceiverObserver(observer);
  for (auto _ : state) {
    reports.processInputReports(kReadBytes, walk.status, walk.sink);
    if (pump) QCoreApplication::processEvents();  // the tick's end delivers to the clients
    benchmark::DoNotOptimize(walk.sink.sum);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kReadBytes));
}

void BM_WalkAlone(benchmark::State& state) {
  runWalk(state, nullptr, false);
}
BENCHMARK(BM_WalkAlone);

void BM_WalkServingOneClient(benchmark::State& state) {
  auto server = listening();
  const auto clients = connect(*server, 1);
  runWalk(state, server.get(), true);
}
BENCHMARK(BM_WalkServingOneClient)->UseRealTime();

void BM_WalkRecording(benchmark::State& state) {
  const auto path = std::filesystem::temp_directory_path() /
                    ("ubx-sharing-bench-" + std::to_string(::getpid()) + ".ubx");
  share::UbxRecorder recorder;
  std::string error;
  if (!recorder.open(path.string(), error)) std::abort();
  runWalk(state, &recorder, false);
  std::filesystem::remove(path);
}
BENCHMARK(BM_WalkRecording);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
