// SPDX-License-Identifier: BSD-3-Clause
// The checks of what discovery may open: another maker's device beside ours
// is listed by the kernel but its node is never opened, and a user without
// permission is told so instead of seeing no device.

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>

#include "platform/trace/hid_trace.h"
#include "tests/vm/stack_check.h"
#include "ui/access_notice.h"

namespace gpsdo::vmtest {
namespace {

constexpr uid_t kNobody = 65534;

enum UnprivilegedScan { kRefused = 0, kNotRefused = 1, kNoPrivilegeDrop = 2 };

std::vector<std::string> lines(const std::string& path) {
  std::vector<std::string> result;
  std::ifstream in(path);
  for (std::string line; std::getline(in, line);) result.push_back(line);
  return result;
}

// Runs in a child: the trace file is opened before the privileges go.
int scanAsNobody(const std::string& tracePath) {
  platform::HidapiBackend hidapi(device::hidIdFilter());
  platform::HidTrace trace(hidapi, tracePath);
  if (setgroups(0, nullptr) != 0 || setgid(kNobody) != 0 || setuid(kNobody) != 0) {
    return kNoPrivilegeDrop;
  }
  device::DeviceLinkState state;
  device::DeviceLink link(trace, state, device::buildSupportedDevices());
  ui::ComboBox serNo{"SerNo"};
  ui::Label lblSerialNumber{"lblSerialNumber"};
  ui::Label status{"Status"};
  bool positionReceived = false;
  link.scanUsbDevices(serNo, lblSerialNumber, positionReceived);
  const bool found = link.findTheHid(serNo);
  ui::AccessNotice notice;
  notice.update(status, state);
  const bool refused = state.accessDenied && serNo.count() == 0 && !found &&
                       status.caption() == ui::kAccessDeniedText;
  return refused ? kRefused : kNotRefused;
}

}  // namespace

void StackCheck::checkUnrelatedIsEnumerated() {
  const auto records = hid_.enumerate();
  const bool present = std::any_of(records.begin(), records.end(), [&](const auto& info) {
    return info.serialNumberKnown &&
           device::decodeHidString(info.serialNumber) == options_.unrelatedSerial &&
           !device::buildSupportedDevices().supports(info.vendorId, info.productId);
  });
  report_.check("the unrelated device is enumerated beside ours", present,
                std::to_string(records.size()) + " HID interfaces");
}

void StackCheck::checkOpenedNodes() {
  const std::vector<std::string> opened = lines(options_.openLogPath);
  const auto opens = [&](const std::string& serial) {
    return std::count(opened.begin(), opened.end(), serial);
  };
  for (const sim::SimulatedDeviceSpec& deviceSpec : options_.devices) {
    const std::string& serial = deviceSpec.identity.serialNumber;
    report_.check(serial + " node was opened", opens(serial) > 0,
                  std::to_string(opens(serial)) + " opens");
  }
  report_.check("the unrelated device's node is never opened", opens(options_.unrelatedSerial) == 0,
                std::to_string(opens(options_.unrelatedSerial)) + " opens");
}

void StackCheck::checkAccessDenied() {
  const std::string tracePath =
      (std::filesystem::temp_directory_path() / "hid_stack_check_unprivileged.trace").string();
  const pid_t child = fork();
  if (child == 0) _exit(scanAsNobody(tracePath));
  int status = -1;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) {
    report_.check("a scan without permission says access denied", false, "no child result");
    return;
  }
  const int result = WEXITSTATUS(status);
  if (result == kNoPrivilegeDrop) {
    report_.note("access denied", "cannot become an unprivileged user, not checked");
    return;
  }
  report_.check(
      "a scan without permission says access denied", result == kRefused,
      result == kRefused ? ui::kAccessDeniedText : "the device was listed, or not refused");
  static const std::regex kDeniedOpen(R"( open "[^"]+" Synchronous -> -1 denied "[^"]+")");
  std::string deniedLine;
  for (const std::string& line : lines(tracePath)) {
    if (std::regex_search(line, kDeniedOpen)) deniedLine = line;
  }
  report_.check("the trace gives the error text of the refused open", !deniedLine.empty(),
                deniedLine);
}

}  // namespace gpsdo::vmtest
