// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Every open of a device's node, as the kernel reports it to the device owner
// (UHID_OPEN on the first reader): one line with the serial number, flushed at
// once. A check in another process learns from it which nodes were opened.

#include <string>

#include "sim/uhid/set_report_log.h"

namespace gpsdo::sim::uhid {

class OpenLog {
 public:
  // An empty path logs nothing.
  bool open(const std::string& path) { return lines_.open(path); }
  const std::string& error() const { return lines_.error(); }
  // A Set Report log's line without bytes: the serial number alone.
  void record(const std::string& serialNumber) { lines_.record(serialNumber, {}); }

 private:
  SetReportLog lines_;
};

}  // namespace gpsdo::sim::uhid
