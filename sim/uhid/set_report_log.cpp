// SPDX-License-Identifier: BSD-3-Clause
#include "sim/uhid/set_report_log.h"

#include "platform/files/private_file.h"

namespace gpsdo::sim::uhid {

SetReportLog::~SetReportLog() {
  if (file_ != nullptr) std::fclose(file_);
}

bool SetReportLog::open(const std::string& path) {
  if (path.empty()) return true;
  file_ = platform::openPrivateFile(path, error_);
  return file_ != nullptr;
}

void SetReportLog::record(const std::string& serialNumber, std::span<const std::uint8_t> report) {
  if (file_ == nullptr) return;
  std::fputs(serialNumber.c_str(), file_);
  for (const std::uint8_t byte : report) std::fprintf(file_, " %02X", byte);
  std::fputc('\n', file_);
  std::fflush(file_);
}

}  // namespace gpsdo::sim::uhid
