#pragma once
// Every open of a device's node, as the kernel reports it to the device owner
// (UHID_OPEN on the first reader): one line with the serial number, flushed at
// once. A check in another process learns from it which nodes were opened.

#include <cstdio>
#include <string>

namespace gpsdo::sim::uhid {

class OpenLog {
 public:
  OpenLog() = default;
  ~OpenLog();
  OpenLog(const OpenLog&) = delete;
  OpenLog& operator=(const OpenLog&) = delete;

  // An empty path logs nothing.
  bool open(const std::string& path);
  void record(const std::string& serialNumber);

 private:
  std::FILE* file_ = nullptr;
};

}  // namespace gpsdo::sim::uhid
