#include "sim/uhid/open_log.h"

namespace gpsdo::sim::uhid {

OpenLog::~OpenLog() {
  if (file_ != nullptr) std::fclose(file_);
}

bool OpenLog::open(const std::string& path) {
  if (path.empty()) return true;
  file_ = std::fopen(path.c_str(), "w");
  return file_ != nullptr;
}

void OpenLog::record(const std::string& serialNumber) {
  if (file_ == nullptr) return;
  std::fprintf(file_, "%s\n", serialNumber.c_str());
  std::fflush(file_);
}

}  // namespace gpsdo::sim::uhid
