// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What every command gets: the runtime, its parsed options and arguments,
// the HID backend and the --serial choice.

#include <QCommandLineParser>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cli/device_session.h"
#include "cli/runtime.h"
#include "device/device_link.h"
#include "platform/hid/hid_backend.h"

namespace gpsdo::cli {

struct CommandContext {
  const Runtime& runtime;
  const QCommandLineParser& parser;
  QStringList arguments;  // the positional arguments after the command's name
  platform::HidBackend& hid;
  device::SupportedDevices devices;
  std::optional<std::string> serialNumber;  // --serial

  bool isSet(const char* option) const { return parser.isSet(QString::fromLatin1(option)); }
  QString value(const char* option) const { return parser.value(QString::fromLatin1(option)); }
  int fail(ExitCode code, const std::string& message) const { return runtime.fail(code, message); }
};

// The failure for a device that is attached but refused for lack of permission.
int accessDenied(const CommandContext& context);

// The serial number of the device the command acts on: --serial (carried by
// exactly one device), or the only one attached. On failure prints the error
// and sets exitCode.
std::optional<std::string> chooseDevice(const CommandContext& context, int& exitCode);

// As chooseDevice, but while no such device is attached says so once and waits
// for it; nothing, with exitCode 0, on a stop request.
std::optional<std::string> awaitDevice(const CommandContext& context, int& exitCode);

// As chooseDevice into serialNumber, but no such device attached is no
// failure: serialNumber is then left as it is, after saying that the command
// waits for it.
bool chooseDeviceIfAttached(const CommandContext& context, std::optional<std::string>& serialNumber,
                            int& exitCode);

// For a command that serves devices as they come (serve --metrics): says once
// which of serials (with none: any device) it waits for, and that a device is
// attached but refused.
void sayAwaitedDevices(const CommandContext& context, const std::vector<std::string>& serials);

// Loads the window on the chosen device; the settings are loaded when it
// returns a session. On failure prints the error and sets exitCode.
std::unique_ptr<DeviceSession> openSession(const CommandContext& context, int& exitCode);
std::unique_ptr<DeviceSession> openChosenSession(const CommandContext& context,
                                                 const std::string& serialNumber, int& exitCode);

// An error for a session whose device is not (or no longer) open and loaded.
int sessionFailure(const CommandContext& context, const DeviceSession& session);

}  // namespace gpsdo::cli
