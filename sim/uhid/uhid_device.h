// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One simulated device presented to the kernel as a USB HID device through
// its own /dev/uhid file: the kernel's requests go to the simulator core, and
// its input reports go to the kernel while a reader has the device open.

#include <linux/uhid.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/services.h"
#include "sim/simulated_device.h"
#include "sim/uhid/open_log.h"
#include "sim/uhid/set_report_log.h"

namespace gpsdo::sim::uhid {

enum class Fault {
  None,
  // Sends the report ID byte of the unnumbered reports, which no device puts
  // on the wire: proves that the stack check notices a shifted report.
  ExtraReportId,
};

class UhidDevice {
 public:
  UhidDevice(SimulatedDevice& device, SetReportLog& log, Fault fault);
  // Each UHID_OPEN of this device goes to the log from now on.
  void setOpenLog(OpenLog& log) { openLog_ = &log; }
  ~UhidDevice();
  UhidDevice(const UhidDevice&) = delete;
  UhidDevice& operator=(const UhidDevice&) = delete;

  // Creates the kernel device; false with a message on stderr when it cannot.
  bool plug();
  void unplug();
  bool plugged() const { return fd_ >= 0; }
  int fd() const { return fd_; }

  // Reads and answers one request of the kernel; false when the file failed.
  bool handleEvent();
  // Moves the simulated receiver on; its reports reach the kernel only while
  // the device is plugged in and open.
  void stream(std::int64_t milliseconds, const platform::UtcDateTime& utc);

 private:
  void answerGetReport();
  void answerSetReport();
  void sendInputReport(const std::uint8_t* report);
  bool writeEvent();

  SimulatedDevice& device_;
  SetReportLog& log_;
  OpenLog* openLog_ = nullptr;
  Fault fault_;
  int fd_ = -1;
  bool opened_ = false;
  // Allocated once: the kernel's requests and the reports go through these.
  uhid_event incoming_{};
  uhid_event outgoing_{};
  std::vector<std::uint8_t> reports_;
  std::vector<std::uint8_t> featureReport_;
};

}  // namespace gpsdo::sim::uhid
