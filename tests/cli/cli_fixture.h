// SPDX-License-Identifier: BSD-3-Clause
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
#include "platform/hid/forwarding_hid.h"
#include "sim/simulated_backend.h"
#include "sim/simulation_options.h"

namespace gpsdo::cli::testing {

// Hands the fixture's backend to one run without giving it away.
class BorrowedBackend final : public platform::ForwardingHid {
 public:
  using ForwardingHid::ForwardingHid;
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

  // Runs gpsdo-cli with these arguments (and --simulate unless told not to);
  // keeps its output.
  int run(const std::vector<std::string>& arguments, bool simulate = true) {
    QStringList line{QStringLiteral("gpsdo-cli")};
    for (const std::string& argument : arguments) line << QString::fromStdString(argument);
    if (simulate) line << QStringLiteral("--simulate");
    std::ostringstream out, err;
    if (outputFails) out.setstate(std::ios::badbit);
    const Runtime runtime{out,
                          err,
                          [this](bool, const std::vector<sim::SimulatedDeviceSpec>&) {
                            return std::make_unique<BorrowedBackend>(backend);
                          },
                          [this] { return now; },
                          [this](int ms) { sleep(ms); },
                          [this] { return stopAfterMs >= 0 && now >= stopAfterMs; },
                          errIsTerminal};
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
  bool outputFails = false;       // standard output as on a full disk
  bool errIsTerminal = false;     // stderr as a terminal
  std::function<void(std::int64_t)> onSleep;
  std::string output;
  std::string errors;
};

}  // namespace gpsdo::cli::testing
