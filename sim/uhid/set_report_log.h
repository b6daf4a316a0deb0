// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Every Set Report the kernel hands the device, one line each:
// "<serial number> <bytes in hex>", flushed at once so that a reader in
// another process sees it as soon as the request has been answered.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

namespace gpsdo::sim::uhid {

class SetReportLog {
 public:
  SetReportLog() = default;
  ~SetReportLog();
  SetReportLog(const SetReportLog&) = delete;
  SetReportLog& operator=(const SetReportLog&) = delete;

  // An empty path logs nothing. Never through a symbolic link; a new file is
  // readable by its owner only. On failure, error() says why.
  bool open(const std::string& path);
  const std::string& error() const { return error_; }
  void record(const std::string& serialNumber, std::span<const std::uint8_t> report);

 private:
  std::FILE* file_ = nullptr;
  std::string error_;
};

}  // namespace gpsdo::sim::uhid
