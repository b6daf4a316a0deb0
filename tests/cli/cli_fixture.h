#pragma once
// gpsdo-cli run in-process on simulated devices that outlive each run, on
// simulated time: every sleep of the command moves the devices' clock on.

#include <gtest/gtest.h>

#include <QStringList>
#include <cstdint>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/exit_codes.h"
#include "sim/simulated_backend.h"
#include "sim/simulation_options.h"

namespace gpsdo::cli::testing {

// Hands the fixture's backend to one run without giving it away.
class BorrowedBackend final : public platform::HidBackend {
 public:
  explicit BorrowedBackend(platform::HidBackend& inner) : inner_(inner) {}
  std::vector<platform::HidDeviceInfo> enumerate() override { return inner_.enumerate(); }
  platform::HidHandle open(const std::string& path, platform::HidOpenMode mode) override {
    return inner_.open(path, mode);
  }
  platform::HidOpenFailure lastOpenFailure() const override { return inner_.lastOpenFailure(); }
  void close(platform::HidHandle handle) override { inner_.close(handle); }
  bool getString(platform::HidHandle handle, platform::HidStringKind kind,
                 std::span<std::uint8_t> buffer) override {
    return inner_.getString(handle, kind, buffer);
  }
  bool getReportLengths(platform::HidHandle handle, platform::HidReportLengths& l) override {
    return inner_.getReportLengths(handle, l);
  }
  bool setFeature(platform::HidHandle handle, std::span<const std::uint8_t> report) override {
    return inner_.setFeature(handle, report);
  }
  bool getFeature(platform::HidHandle handle, std::span<std::uint8_t> report) override {
    return inner_.getFeature(handle, report);
  }
  bool readInput(platform::HidHandle handle, std::span<std::uint8_t> buffer,
                 std::size_t& bytesRead) override {
    return inner_.readInput(handle, buffer, bytesRead);
  }

 private:
  platform::HidBackend& inner_;
};

class CliTest : public ::testing::Test {
 protected:
  // Plugs in devices described as --simulate describes them.
  void plugIn(const std::string& devices) {
    std::vector<sim::SimulatedDeviceSpec> specs;
    std::string error;
    ASSERT_TRUE(sim::parseSimulateOption(devices, specs, error)) << error;
    sim::addSimulatedDevices(backend, specs);
  }

  // Runs gpsdo-cli with these arguments (--simulate is added); keeps its output.
  int run(const std::vector<std::string>& arguments) {
    QStringList line{QStringLiteral("gpsdo-cli")};
    for (const std::string& argument : arguments) line << QString::fromStdString(argument);
    line << QStringLiteral("--simulate");
    std::ostringstream out, err;
    const Runtime runtime{out,
                          err,
                          [this](bool, const std::vector<sim::SimulatedDeviceSpec>&) {
                            return std::make_unique<BorrowedBackend>(backend);
                          },
                          [this] { return now; },
                          [this](int ms) { sleep(ms); },
                          [this] { return stopAfterMs >= 0 && now >= stopAfterMs; }};
    const int code = runCli(line, runtime);
    output = out.str();
    errors = err.str();
    return code;
  }

  static int code(ExitCode c) { return toInt(c); }

  void sleep(int ms) {
    now += ms;
    backend.advance(ms);
    if (onSleep) onSleep(now);
  }

  sim::SimulatedBackend backend;
  std::int64_t now = 0;
  std::int64_t stopAfterMs = -1;  // a SIGINT at this time
  std::function<void(std::int64_t)> onSleep;
  std::string output;
  std::string errors;
};

}  // namespace gpsdo::cli::testing
