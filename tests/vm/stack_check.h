// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The checks of the real HID layer against simulated devices presented by
// gpsdo-uhid-sim: discovery, identity, report lengths, the settings block,
// commands byte for byte, the input stream, unplugging and plugging back in.

#include <sys/types.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "device/device_link.h"
#include "device/feature_protocol.h"
#include "device/input_reports.h"
#include "device/supported_models.h"
#include "gnss/ubx_parser.h"
#include "platform/hid/hidapi_backend.h"
#include "platform/hid/system_hid.h"
#include "sim/simulation_options.h"
#include "tests/vm/check_report.h"
#include "tests/vm/feature_recorder.h"
#include "tests/vm/navigation_capture.h"
#include "ui/model/controls.h"

namespace gpsdo::platform {
class HidrawNodeMonitor;
}  // namespace gpsdo::platform

namespace gpsdo::vmtest {

struct CheckOptions {
  std::vector<sim::SimulatedDeviceSpec> devices;
  std::string logPath;          // the face's Set Report log
  pid_t simPid = 0;             // the face's process, for unplugging; 0: not checked
  std::string unrelatedSerial;  // another maker's device the face presents
  std::string openLogPath;      // the face's log of opened nodes
};

class StackCheck {
 public:
  StackCheck(const CheckOptions& options, CheckReport& report);
  void run();

 private:
  bool discover(std::size_t count, const std::string& name);
  bool openDevice(const sim::SimulatedDeviceSpec& deviceSpec);
  void closeLink();
  void checkIdentity(const sim::SimulatedDeviceSpec& deviceSpec);
  void checkSettingsBlock(const std::string& name, const sim::SimulatedDevice& reference);
  void checkCommands(const sim::SimulatedDeviceSpec& deviceSpec, sim::SimulatedDevice& reference);
  void checkInputStream(const sim::SimulatedDeviceSpec& deviceSpec, const std::string& name);
  void noteStalledReader();
  void checkNodeMonitor(platform::HidrawNodeMonitor& nodes, const std::string& name);
  void checkUnplug(const sim::SimulatedDeviceSpec& deviceSpec);
  void checkReplug(const sim::SimulatedDeviceSpec& deviceSpec);
  void toggleSimulatedPlug();
  void checkUnrelatedIsEnumerated();
  void checkOpenedNodes();
  void checkAccessDenied();

  const CheckOptions& options_;
  CheckReport& report_;
  std::map<std::string, std::unique_ptr<sim::SimulatedDevice>> references_;

  // As the programs open them: unplugging and plugging back in are seen
  // through the hidraw node monitor, on a kernel without udevd.
  std::unique_ptr<platform::HidBackend> hidapi_ = platform::makeSystemHid(device::hidIdFilter());
  FeatureRecorder hid_{*hidapi_};
  device::DeviceLinkState state_;
  device::DeviceLink link_;
  device::FeatureProtocol protocol_;
  device::InputReports input_;
  ui::ComboBox serNo_{"SerNo"};
  ui::Label lblSerialNumber_{"lblSerialNumber"};
  ui::Label status_{"Status"};
  bool positionReceived_ = false;
  NavigationCapture capture_;
  gnss::UbxParser parser_{capture_};
};

}  // namespace gpsdo::vmtest
