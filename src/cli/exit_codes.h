// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The exit codes of gpsdo-cli, documented in docs/cli.md. Scripts rely on them.

namespace gpsdo::cli {

enum class ExitCode : int {
  Success = 0,
  Failure = 1,         // anything else: a file, the network, unsupported firmware
  Usage = 2,           // the command line or a settings file is wrong
  NoDevice = 3,        // no supported device attached (or not the one asked for)
  SeveralDevices = 4,  // several attached and no --serial
  AccessDenied = 5,    // attached, but its node cannot be opened
  NotHeld = 6,         // the device does not hold what was set
  NotSupported = 7,    // the device's model or firmware lacks a setting asked for
};

inline int toInt(ExitCode code) {
  return static_cast<int>(code);
}

}  // namespace gpsdo::cli
