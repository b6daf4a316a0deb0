// SPDX-License-Identifier: BSD-3-Clause
#include "tests/vm/set_report_log_reader.h"

#include <fstream>
#include <sstream>

namespace gpsdo::vmtest {

std::vector<Report> loggedReports(const std::string& path, const std::string& serialNumber) {
  std::vector<Report> reports;
  std::ifstream in(path);
  std::string line;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string serial;
    fields >> serial;
    if (serial != serialNumber) continue;
    Report report;
    unsigned byte = 0;
    while (fields >> std::hex >> byte) report.push_back(static_cast<std::uint8_t>(byte));
    reports.push_back(std::move(report));
  }
  return reports;
}

}  // namespace gpsdo::vmtest
