// SPDX-License-Identifier: BSD-3-Clause
#include "cli/command_context.h"

#include "cli/device_listing.h"
#include "platform/quoted_text.h"

namespace gpsdo::cli {
namespace {

std::string serialList(const std::vector<ListedDevice>& devices) {
  std::string text;
  for (const ListedDevice& device : devices) {
    text += (text.empty() ? "" : ", ") + device.serialNumber;
  }
  return text;
}

}  // namespace

int accessDenied(const CommandContext& context) {
  return context.fail(ExitCode::AccessDenied,
                      "a supported device is attached, but access to it is denied: install the "
                      "udev rule (gpsdo-config --print-udev-rules)");
}

std::optional<std::string> chooseDevice(const CommandContext& context, int& exitCode) {
  const DeviceList list = listDevices(context.hid, context.devices);
  const std::vector<ListedDevice>& devices = list.devices;
  if (context.serialNumber) {
    for (const ListedDevice& device : devices) {
      if (device.serialNumber == *context.serialNumber) return device.serialNumber;
    }
    if (list.accessDenied) {
      exitCode = accessDenied(context);
      return std::nullopt;
    }
    exitCode = context.fail(
        ExitCode::NoDevice,
        "no device with serial number " + platform::quotedValue(*context.serialNumber) +
            " is attached" + (devices.empty() ? "" : " (attached: " + serialList(devices) + ")"));
    return std::nullopt;
  }
  if (devices.empty() && list.accessDenied) {
    exitCode = accessDenied(context);
    return std::nullopt;
  }
  if (devices.empty()) {
    exitCode = context.fail(ExitCode::NoDevice, "no supported device is attached");
    return std::nullopt;
  }
  if (devices.size() > 1) {
    exitCode = context.fail(
        ExitCode::SeveralDevices,
        "several devices are attached (" + serialList(devices) + "); choose one with --serial");
    return std::nullopt;
  }
  return devices.front().serialNumber;
}

int sessionFailure(const CommandContext& context, const DeviceSession& session) {
  const std::string device = "device " + session.serialNumber();
  if (session.refusal()) {
    return context.fail(ExitCode::NotSupported,
                        device + ": firmware not supported (" + *session.refusal() + ")");
  }
  if (!session.connected() && session.frm().link().accessDenied) return accessDenied(context);
  if (!session.connected()) {
    return context.fail(ExitCode::NoDevice, device + " cannot be opened or is gone");
  }
  return context.fail(ExitCode::Failure, device + ": its settings could not be loaded");
}

std::unique_ptr<DeviceSession> openSession(const CommandContext& context, int& exitCode) {
  const auto serialNumber = chooseDevice(context, exitCode);
  if (!serialNumber) return nullptr;
  auto session =
      std::make_unique<DeviceSession>(context.runtime, context.hid, context.devices, *serialNumber);
  if (!session->loaded()) {
    exitCode = sessionFailure(context, *session);
    return nullptr;
  }
  return session;
}

}  // namespace gpsdo::cli
