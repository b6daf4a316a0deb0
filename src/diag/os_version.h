// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The operating system as one line of text, for the diagnostics report.

#include <cstdint>
#include <string>

namespace gpsdo::diag {

// The fields of Windows' OSVERSIONINFOEXW that the naming uses.
struct OsVersionRecord {
  std::uint32_t majorVersion = 0;
  std::uint32_t minorVersion = 0;
  std::uint32_t buildNumber = 0;
  std::uint16_t servicePackMajor = 0;
  std::uint16_t servicePackMinor = 0;
  std::uint16_t suiteMask = 0;
  std::uint8_t productType = 0;
};

bool isServerProduct(const OsVersionRecord& record);
std::string getWindowsName(const OsVersionRecord& record);
std::string getServicePackText(const OsVersionRecord& record);
std::string getVersionNumberText(const OsVersionRecord& record);
// Name, service pack, " (v", version number, ")".
std::string windowsVersionText(const OsVersionRecord& record);

// On Windows the record from RtlGetVersion (or "Failed to retrieve Windows
// version"); elsewhere the system's own name and kernel release in the same
// shape, e.g. "Debian GNU/Linux 12 (bookworm) (v6.1.0-18-amd64)". Never fails.
std::string getActualWindowsVersion();

}  // namespace gpsdo::diag
