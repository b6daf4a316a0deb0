// SPDX-License-Identifier: BSD-3-Clause
#include "tests/vm/stack_check.h"

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "gnss/message_rate.h"
#include "platform/hid/hidraw_node_monitor_linux.h"
#include "sim/simulated_receiver.h"
#include "tests/vm/set_report_log_reader.h"

namespace gpsdo::vmtest {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

constexpr milliseconds kAppearTimeout{10000};  // generous: the VM is emulated
constexpr milliseconds kPollInterval{50};
constexpr milliseconds kStreamTimeout{10000};
constexpr milliseconds kUnplugTimeout{3000};
constexpr milliseconds kStall{3000};
constexpr std::uint8_t kEveryNavigationSolution = 1;
constexpr std::uint8_t kOff = 0;

// Polls until done() or the timeout; true when done.
template <typename Done>
bool waitFor(Done done, milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    if (Clock::now() >= deadline) return false;
    std::this_thread::sleep_for(kPollInterval);
  }
  return true;
}

long elapsedMs(Clock::time_point since) {
  return static_cast<long>(std::chrono::duration_cast<milliseconds>(Clock::now() - since).count());
}

std::vector<std::string> sorted(std::vector<std::string> texts) {
  std::sort(texts.begin(), texts.end());
  return texts;
}

std::string joined(const std::vector<std::string>& texts) {
  std::string text;
  for (const std::string& entry : texts) text += (text.empty() ? "" : ",") + entry;
  return "[" + text + "]";
}

std::string readString(platform::HidBackend& hid, platform::HidHandle handle,
                       platform::HidStringKind kind) {
  std::array<std::uint8_t, platform::kHidStringBufferSize> buffer{};
  if (!hid.getString(handle, kind, buffer)) return "(unreadable)";
  return device::decodeHidString(buffer);
}

// What the commands step sends: one of every command but PassUbx, with
// values unlike the simulated defaults.
void sendEveryCommand(device::FeatureProtocol& protocol) {
  protocol.setOut1Frequency("10.5", '.');
  protocol.setOut2Frequency("1000000000.25", '.');
  protocol.setOutputsEnabled(0);
  protocol.setGnssSystems(0x09);
  protocol.setDynamicModel(8);
  protocol.setFll(1);
  protocol.setOut1LowPower(1);
  protocol.setOut2LowPower(1);
  protocol.setPps(1);
  protocol.setNmea(1);
  protocol.blinkLights();
}

}  // namespace

StackCheck::StackCheck(const CheckOptions& options, CheckReport& report)
    : options_(options),
      report_(report),
      link_(hid_, state_, device::buildSupportedDevices()),
      protocol_(hid_, state_),
      input_(hid_, state_) {
  for (const sim::SimulatedDeviceSpec& deviceSpec : options.devices) {
    auto reference = std::make_unique<sim::SimulatedDevice>(deviceSpec.identity);
    sim::applySimulatedDeviceSpec(*reference, deviceSpec);
    references_.emplace(deviceSpec.identity.serialNumber, std::move(reference));
  }
}

void StackCheck::run() {
  if (!discover(options_.devices.size(), "discovery lists every simulated device")) return;
  const bool unrelated = !options_.unrelatedSerial.empty() && !options_.openLogPath.empty();
  if (unrelated) checkUnrelatedIsEnumerated();
  for (const sim::SimulatedDeviceSpec& deviceSpec : options_.devices) {
    if (!openDevice(deviceSpec)) continue;
    sim::SimulatedDevice& reference = *references_.at(deviceSpec.identity.serialNumber);
    checkIdentity(deviceSpec);
    checkSettingsBlock(deviceSpec.identity.serialNumber + " settings block", reference);
    checkCommands(deviceSpec, reference);
    checkInputStream(deviceSpec, deviceSpec.identity.serialNumber + " input stream");
    if (&deviceSpec == &options_.devices.front()) noteStalledReader();
    closeLink();
  }
  checkAccessDenied();
  if (options_.simPid == 0) {
    report_.note("unplug", "no --sim-pid given, unplugging not checked");
  } else {
    checkUnplug(options_.devices.front());
    checkReplug(options_.devices.front());
  }
  if (unrelated) checkOpenedNodes();
}

bool StackCheck::discover(std::size_t count, const std::string& name) {
  const auto started = Clock::now();
  waitFor(
      [&] {
        link_.scanUsbDevices(serNo_, lblSerialNumber_, positionReceived_);
        return static_cast<std::size_t>(serNo_.count()) >= count;
      },
      kAppearTimeout);
  std::vector<std::string> expected;
  for (const auto& deviceSpec : options_.devices)
    expected.push_back(deviceSpec.identity.serialNumber);
  const std::vector<std::string> listed = serNo_.entries();
  return report_.check(name, sorted(listed) == sorted(expected),
                       "listed " + joined(listed) + " after " + std::to_string(elapsedMs(started)) +
                           " ms, expected " + joined(expected));
}

bool StackCheck::openDevice(const sim::SimulatedDeviceSpec& deviceSpec) {
  const std::string& serial = deviceSpec.identity.serialNumber;
  const auto& entries = serNo_.entries();
  const auto at = std::find(entries.begin(), entries.end(), serial);
  if (at != entries.end()) serNo_.setSelectedIndex(static_cast<int>(at - entries.begin()));
  const bool found = at != entries.end() && link_.findTheHid(serNo_);
  return report_.check(serial + " opens by its serial number", found, state_.devicePath);
}

void StackCheck::closeLink() {
  link_.closeHandle(state_.hidHandle);
  link_.closeHandle(state_.stringHandle);
  state_.deviceFound = false;
  state_.settingsLoaded = false;
}

void StackCheck::checkIdentity(const sim::SimulatedDeviceSpec& deviceSpec) {
  const sim::DeviceIdentity& id = deviceSpec.identity;
  report_.check(id.serialNumber + " vendor and product ID",
                state_.vendorId == id.vendorId && state_.productId == id.productId);
  report_.check(id.serialNumber + " report lengths from the kernel's descriptor",
                state_.inputReportLength == id.inputReportLength &&
                    state_.featureReportLength == id.featureReportLength,
                "input " + std::to_string(state_.inputReportLength) + ", feature " +
                    std::to_string(state_.featureReportLength));
  const std::string product =
      readString(hid_, state_.stringHandle, platform::HidStringKind::Product);
  report_.check(id.serialNumber + " product string", product == id.product, product);
  // A uhid device has no USB parent, where hidapi finds the release number and
  // the manufacturer string of a real one.
  report_.note(id.serialNumber + " release number", std::to_string(state_.versionNumber) +
                                                        " (the device has " +
                                                        std::to_string(id.releaseNumber) + ")");
  report_.note(id.serialNumber + " manufacturer string",
               "\"" + readString(hid_, state_.stringHandle, platform::HidStringKind::Manufacturer) +
                   "\" (the device has \"" + id.manufacturer + "\")");
}

void StackCheck::checkSettingsBlock(const std::string& name,
                                    const sim::SimulatedDevice& reference) {
  std::vector<std::uint8_t> block;
  const bool read = protocol_.readSettingsBlock(block);
  const std::vector<std::uint8_t> expected = reference.settingsBlock();
  const auto release = reference.identity.releaseNumber;
  const bool decoded = device::decodeSettingsBlock(block, static_cast<std::int16_t>(release >> 8),
                                                   static_cast<std::int16_t>(release & 0xFF))
                           .has_value();
  report_.check(name, read && block == expected && decoded,
                "read " + hex(block) + (block == expected ? "" : ", expected " + hex(expected)));
}

void StackCheck::checkCommands(const sim::SimulatedDeviceSpec& deviceSpec,
                               sim::SimulatedDevice& reference) {
  const std::string& serial = deviceSpec.identity.serialNumber;
  const std::size_t loggedBefore = loggedReports(options_.logPath, serial).size();
  hid_.sent.clear();
  sendEveryCommand(protocol_);
  const std::vector<Report> logged = loggedReports(options_.logPath, serial);
  const std::vector<Report> received(
      logged.begin() + static_cast<std::ptrdiff_t>(std::min(loggedBefore, logged.size())),
      logged.end());
  std::string detail =
      std::to_string(hid_.sent.size()) + " sent, " + std::to_string(received.size()) + " received";
  for (std::size_t i = 0; i < hid_.sent.size() && i < received.size(); ++i) {
    if (received[i] != hid_.sent[i]) {
      detail += "; first difference: sent " + hex(hid_.sent[i]) + ", received " + hex(received[i]);
      break;
    }
  }
  report_.check(serial + " commands arrive byte for byte",
                !hid_.sent.empty() && received == hid_.sent, detail);
  for (const auto& sent : hid_.sent) reference.applyFeatureReport(sent);
  checkSettingsBlock(serial + " settings block after the commands", reference);
}

void StackCheck::checkInputStream(const sim::SimulatedDeviceSpec& deviceSpec,
                                  const std::string& name) {
  state_.settingsLoaded = true;
  gnss::setMessageRate(protocol_, state_, gnss::kUbxClassNav, gnss::kUbxIdNavPvt,
                       kEveryNavigationSolution);
  capture_ = {};
  parser_.reset();
  bool readFailed = false;
  std::size_t bytes = 0;
  const auto started = Clock::now();
  waitFor(
      [&] {
        std::size_t read = 0;
        readFailed = !input_.readInputReports(read);
        if (!readFailed && read > 0) input_.processInputReports(read, status_, parser_);
        bytes += read;
        return readFailed || capture_.navPvtCount > 0;
      },
      kStreamTimeout);
  report_.check(name + " carries NAV-PVT", !readFailed && capture_.navPvtCount > 0,
                std::to_string(bytes) + " bytes in " + std::to_string(elapsedMs(started)) + " ms" +
                    (readFailed ? ", then a read failed" : ""));
  if (deviceSpec.statusByte == sim::kStatusSignalOk) {
    report_.check(name + " position",
                  capture_.latitude == sim::kSimulatedLatitude &&
                      capture_.longitude == sim::kSimulatedLongitude,
                  std::to_string(capture_.latitude) + ", " + std::to_string(capture_.longitude));
  }
  const std::string expected = device::statusDisplayFor(deviceSpec.statusByte).caption;
  report_.check(name + " status", status_.caption() == expected, "\"" + status_.caption() + "\"");
}

// The kernel keeps a bounded queue of input reports per open file and drops
// what comes while it is full: a reader that stalls loses the stream.
void StackCheck::noteStalledReader() {
  gnss::setMessageRate(protocol_, state_, gnss::kUbxClassNav, gnss::kUbxIdNavSat,
                       kEveryNavigationSolution);
  std::size_t read = 0;
  input_.readInputReports(read);
  std::this_thread::sleep_for(kStall);
  input_.readInputReports(read);
  report_.note("a reader stalled for " + std::to_string(kStall.count()) + " ms",
               "its next read gets " + std::to_string(read) + " bytes, " +
                   std::to_string(read / std::max<std::size_t>(state_.inputReportLength, 1)) +
                   " reports");
  gnss::setMessageRate(protocol_, state_, gnss::kUbxClassNav, gnss::kUbxIdNavSat, kOff);
}

// Without udevd, only the kernel's own nodes in /dev tell of a change.
void StackCheck::checkNodeMonitor(platform::HidrawNodeMonitor& nodes, const std::string& name) {
  const bool seen = waitFor([&] { return nodes.mayHaveChanged(); }, kUnplugTimeout);
  report_.check(name, nodes.watching() && seen, nodes.watching() ? "" : "no inotify watch on /dev");
}

void StackCheck::checkUnplug(const sim::SimulatedDeviceSpec& deviceSpec) {
  if (!openDevice(deviceSpec)) return;
  std::size_t before = 0;
  if (!report_.check("a read succeeds before unplugging", input_.readInputReports(before))) return;
  platform::HidrawNodeMonitor nodes;
  nodes.mayHaveChanged();  // the first answer is always yes
  toggleSimulatedPlug();
  checkNodeMonitor(nodes, "the hidraw node monitor sees the unplugging");
  const auto started = Clock::now();
  bool readFailed = false;
  waitFor(
      [&] {
        std::size_t read = 0;
        readFailed = !input_.readInputReports(read);
        return readFailed;
      },
      kUnplugTimeout);
  report_.check("a read fails after unplugging", readFailed,
                "after " + std::to_string(elapsedMs(started)) + " ms");
  // The link drops as the connection cycle drops it: both handles closed.
  closeLink();
  report_.check("the unplugged device is not found",
                !link_.findTheHid(serNo_) && state_.hidHandle == platform::kInvalidHidHandle);
  link_.scanUsbDevices(serNo_, lblSerialNumber_, positionReceived_);
  report_.check("a scan lists no device while unplugged", serNo_.count() == 0,
                joined(serNo_.entries()));
}

void StackCheck::checkReplug(const sim::SimulatedDeviceSpec& deviceSpec) {
  platform::HidrawNodeMonitor nodes;
  nodes.mayHaveChanged();
  toggleSimulatedPlug();
  checkNodeMonitor(nodes, "the hidraw node monitor sees the plugging in");
  if (!discover(options_.devices.size(), "a scan finds the devices plugged back in")) return;
  if (!openDevice(deviceSpec)) return;
  const std::string& serial = deviceSpec.identity.serialNumber;
  checkSettingsBlock(serial + " keeps its settings over the replug", *references_.at(serial));
  checkInputStream(deviceSpec, serial + " input stream after the replug");
  closeLink();
}

void StackCheck::toggleSimulatedPlug() {
  ::kill(options_.simPid, SIGUSR1);
}

}  // namespace gpsdo::vmtest
