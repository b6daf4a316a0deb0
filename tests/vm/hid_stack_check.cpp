// SPDX-License-Identifier: BSD-3-Clause
// hid_stack_check: the real HID layer and the device link against simulated
// devices that gpsdo-uhid-sim presents through the kernel. One PASS/FAIL line
// per check, then the verdict line.
//
//   hid_stack_check --simulate=DEVICES --log=FILE [--sim-pid=PID]
//                   [--unrelated=SERIAL --open-log=FILE]
//
// DEVICES must be the value given to gpsdo-uhid-sim, FILE its --log, PID its
// process (SIGUSR1 unplugs and replugs its devices); SERIAL and the open log
// its --unrelated and --open-log.

#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>

#include "tests/vm/check_report.h"
#include "tests/vm/stack_check.h"

namespace {

bool parseArgument(std::string_view argument, gpsdo::vmtest::CheckOptions& options,
                   std::string& error) {
  constexpr std::string_view kSimulate = "--simulate=";
  constexpr std::string_view kLog = "--log=";
  constexpr std::string_view kSimPid = "--sim-pid=";
  constexpr std::string_view kUnrelated = "--unrelated=";
  constexpr std::string_view kOpenLog = "--open-log=";
  if (argument.starts_with(kSimulate)) {
    return gpsdo::sim::parseSimulateOption(argument.substr(kSimulate.size()), options.devices,
                                           error);
  }
  if (argument.starts_with(kLog)) {
    options.logPath = argument.substr(kLog.size());
    return true;
  }
  if (argument.starts_with(kUnrelated)) {
    options.unrelatedSerial = argument.substr(kUnrelated.size());
    return true;
  }
  if (argument.starts_with(kOpenLog)) {
    options.openLogPath = argument.substr(kOpenLog.size());
    return true;
  }
  if (argument.starts_with(kSimPid)) {
    const std::string_view value = argument.substr(kSimPid.size());
    const auto [end, failure] =
        std::from_chars(value.data(), value.data() + value.size(), options.simPid);
    if (failure == std::errc() && end == value.data() + value.size()) return true;
  }
  error = "bad argument '" + std::string(argument) + "'";
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  gpsdo::vmtest::CheckOptions options;
  std::string error;
  for (int i = 1; i < argc; ++i) {
    if (!parseArgument(argv[i], options, error)) {
      std::fprintf(stderr, "hid_stack_check: %s\n", error.c_str());
      return 2;
    }
  }
  if (options.devices.empty() || options.logPath.empty()) {
    std::fprintf(stderr, "usage: hid_stack_check --simulate=DEVICES --log=FILE [--sim-pid=PID]\n");
    return 2;
  }
  gpsdo::vmtest::CheckReport report;
  gpsdo::vmtest::StackCheck(options, report).run();
  return report.verdict();
}
