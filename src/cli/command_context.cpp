// SPDX-License-Identifier: BSD-3-Clause
#include "cli/command_context.h"

#include <algorithm>

#include "cli/device_listing.h"
#include "platform/text/quoted_text.h"

namespace gpsdo::cli {
namespace {

// Turns a fresh device listing into the one serial number a command acts on, or into an exit code
// and a message. The decision is made in choose(); chooseDevice reports its failure at once,
// awaitDevice repeats it until a device appears or a stop is requested, and chooseDeviceIfAttached
// lets a missing device pass. openSession chains chooseDevice with openChosenSession, which hands
// back a session only once it is loaded. An exitCode parameter is written only when the caller
// gets no usable result.
constexpr std::int64_t kDiscoveryIntervalMs = 1000;
// Longest single sleep while waiting, so that a stop request is noticed within about 100 ms and
// not after the whole second.
constexpr int kStopCheckMs = 100;
constexpr const char* kAccessDenied =
    "a supported device is attached, but access to it is denied: install the udev rule "
    "(gpsdo-cli --print-udev-rules) or join the plugdev group";

// The device to act on as things stand, or why there is none.
struct Choice {
  // Set exactly when a device was chosen; callers test this field, not the code, to tell success
  // from failure.
  std::optional<std::string> serialNumber;
  ExitCode code = ExitCode::Success;
  // Left empty for AccessDenied, since failure() prints the fixed text for that code.
  std::string message;
};

std::string joined(const std::vector<std::string>& items) {
  std::string text;
  for (const std::string& item : items) text += (text.empty() ? "" : ", ") + item;
  return text;
}

std::vector<std::string> serialsOf(const std::vector<ListedDevice>& devices) {
  std::vector<std::string> serials;
  for (const ListedDevice& device : devices)
    serials.push_back(platform::shownText(device.serialNumber));
  return serials;
}

// The messages that echo the user's --serial, together.
std::string notAttached(const std::string& serial, const std::vector<ListedDevice>& devices) {
  return "no device with serial number " + platform::quotedValue(serial) + " is attached" +
         (devices.empty() ? "" : " (attached: " + joined(serialsOf(devices)) + ")");
}

std::string ambiguous(const std::string& serial, const std::vector<std::string>& paths) {
  return "serial number " + platform::quotedValue(serial) +
         " is ambiguous: " + std::to_string(paths.size()) + " attached devices carry it (" +
         joined(paths) + ")";
}

// A serial number that several devices carry cannot pick one of them.
std::string severalAttached(const std::vector<ListedDevice>& devices) {
  std::vector<std::string> serials = serialsOf(devices);
  std::string text =
      "several devices are attached (" + joined(serials) + "); choose one with --serial";
  // Sorting brings equal serial numbers together, because adjacent_find compares neighbours only:
  // B, A, B becomes A, B, B and yields B. The list in the text was joined before this, so it keeps
  // enumeration order.
  std::sort(serials.begin(), serials.end());
  const auto twice = std::adjacent_find(serials.begin(), serials.end());
  if (twice != serials.end()) {
    text += " (serial number " + *twice + " is on several: unplug all but one of them)";
  }
  return text;
}

Choice chooseWithSerial(const std::string& serial, const DeviceList& list) {
  std::vector<std::string> paths;
  // Gathers every match instead of stopping at the first, since two devices can carry one serial
  // number and the error then names both paths.
  for (const ListedDevice& device : list.devices) {
    if (device.serialNumber == serial) paths.push_back(platform::shownPath(device.path));
  }
  if (paths.size() == 1) return {serial, ExitCode::Success, {}};
  if (paths.size() > 1) return {std::nullopt, ExitCode::SeveralDevices, ambiguous(serial, paths)};
  // Tested before NoDevice because the refused device may be the one asked for. It also makes
  // awaitDevice fail here, where waiting would hide the permission problem.
  if (list.accessDenied) return {std::nullopt, ExitCode::AccessDenied, {}};
  return {std::nullopt, ExitCode::NoDevice, notAttached(serial, list.devices)};
}

Choice choose(const CommandContext& context) {
  const DeviceList list = listDevices(context.hid, context.devices);
  if (context.serialNumber) return chooseWithSerial(*context.serialNumber, list);
  // A refused device counts only when nothing could be listed; one usable device beside a refused
  // one is still chosen.
  if (list.devices.empty() && list.accessDenied) {
    return {std::nullopt, ExitCode::AccessDenied, {}};
  }
  if (list.devices.empty()) return {std::nullopt, ExitCode::NoDevice, noDeviceListed(list)};
  if (list.devices.size() > 1) {
    return {std::nullopt, ExitCode::SeveralDevices, severalAttached(list.devices)};
  }
  return {list.devices.front().serialNumber, ExitCode::Success, {}};
}

int failure(const CommandContext& context, const Choice& choice) {
  if (choice.code == ExitCode::AccessDenied) return accessDenied(context);
  return context.fail(choice.code, choice.message);
}

void sayWaiting(const CommandContext& context, const Choice& choice) {
  context.runtime.note(choice.message + "; waiting for it to appear");
}

// Sleeps until the next discovery; false on a stop request.
bool pauseForDiscovery(const Runtime& runtime) {
  const std::int64_t end = runtime.nowMs() + kDiscoveryIntervalMs;
  while (runtime.nowMs() < end) {
    if (runtime.stopRequested()) return false;
    // Sleeps in steps cut to the time left: with 1000 ms to go it sleeps 100, with 40 to go it
    // sleeps 40.
    runtime.sleepMs(static_cast<int>(std::min<std::int64_t>(kStopCheckMs, end - runtime.nowMs())));
  }
  // Asked once more because a stop may have arrived during the last sleep, after the check in the
  // loop.
  return !runtime.stopRequested();
}

}  // namespace

int accessDenied(const CommandContext& context) {
  return context.fail(ExitCode::AccessDenied, kAccessDenied);
}

void sayAwaitedDevices(const CommandContext& context, const std::vector<std::string>& serials) {
  const DeviceList list = listDevices(context.hid, context.devices);
  // Written straight to err and not through fail(), because the command carries on and no exit
  // code is needed.
  if (list.accessDenied)
    context.runtime.err << "gpsdo-cli: " << kAccessDenied << '\n' << std::flush;
  for (const std::string& serial : serials) {
    const bool attached =
        std::any_of(list.devices.begin(), list.devices.end(),
                    [&](const ListedDevice& d) { return d.serialNumber == serial; });
    if (!attached) {
      sayWaiting(context, {std::nullopt, ExitCode::NoDevice, notAttached(serial, list.devices)});
    }
  }
  // Says nothing here when access was denied: the message above already explains why no device is
  // listed.
  if (serials.empty() && list.devices.empty() && !list.accessDenied) {
    sayWaiting(context, {std::nullopt, ExitCode::NoDevice, "no supported device is attached"});
  }
}

std::optional<std::string> chooseDevice(const CommandContext& context, int& exitCode) {
  const Choice choice = choose(context);
  // On success exitCode keeps the value the caller gave it.
  if (!choice.serialNumber) exitCode = failure(context, choice);
  return choice.serialNumber;
}

std::optional<std::string> awaitDevice(const CommandContext& context, int& exitCode) {
  // Becomes true after the first pass, so the waiting message appears once however many
  // discoveries follow, even if its reason changes meanwhile.
  for (bool told = false;; told = true) {
    const Choice choice = choose(context);
    if (choice.serialNumber) return choice.serialNumber;
    // Waiting can only cure NoDevice. Several devices or denied access end the wait with an error,
    // also when they turn up after it has begun.
    if (choice.code != ExitCode::NoDevice) {
      exitCode = failure(context, choice);
      return std::nullopt;
    }
    if (!told) sayWaiting(context, choice);
    if (!pauseForDiscovery(context.runtime)) {
      // A stop request while waiting is a normal end, so the caller returns success although it
      // has no serial number.
      exitCode = toInt(ExitCode::Success);
      return std::nullopt;
    }
  }
}

bool chooseDeviceIfAttached(const CommandContext& context, std::optional<std::string>& serialNumber,
                            int& exitCode) {
  const Choice choice = choose(context);
  if (choice.serialNumber) {
    serialNumber = choice.serialNumber;
    return true;
  }
  if (choice.code != ExitCode::NoDevice) {
    exitCode = failure(context, choice);
    return false;
  }
  // The result is true with serialNumber untouched, so a caller must look at serialNumber itself
  // to know whether a device was found.
  sayWaiting(context, choice);
  return true;
}

int sessionFailure(const CommandContext& context, const DeviceSession& session) {
  const std::string device = "device " + platform::shownText(session.serialNumber());
  // The order picks the most specific reason: refused firmware first, then the two causes of a
  // missing connection. What remains is a connected device whose settings did not load.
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
  return openChosenSession(context, *serialNumber, exitCode);
}

std::unique_ptr<DeviceSession> openChosenSession(const CommandContext& context,
                                                 const std::string& serialNumber, int& exitCode) {
  auto session =
      std::make_unique<DeviceSession>(context.runtime, context.hid, context.devices, serialNumber);
  if (!session->loaded()) {
    // The error is worked out while the session still exists, since its state holds the reason and
    // returning nullptr destroys it.
    exitCode = sessionFailure(context, *session);
    return nullptr;
  }
  return session;
}

}  // namespace gpsdo::cli
