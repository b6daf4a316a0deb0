// SPDX-License-Identifier: BSD-3-Clause
#include "diag/os_version.h"

#include <iterator>

namespace gpsdo::diag {
namespace {

constexpr std::uint8_t kWorkstationProductType = 1;
constexpr std::uint16_t kPersonalSuiteBit = 0x0200;
constexpr std::uint32_t kFirstWindows11Build = 22000;
constexpr const char* kUnrecognized = "Unrecognized Version";

// Names by minor version for major 6: workstation, then server.
struct ProductNames {
  const char* workstation;
  const char* server;
};
constexpr ProductNames kMajor6Names[] = {
    {"Windows Vista", "Windows Server 2008"},
    {"Windows 7", "Windows Server 2008 R2"},
    {"Windows 8", "Windows Server 2012"},
    {"Windows 8.1", "Windows Server 2012 R2"},
};

std::string pick(const OsVersionRecord& record, const ProductNames& names) {
  return isServerProduct(record) ? names.server : names.workstation;
}

std::string windows5Name(const OsVersionRecord& record) {
  switch (record.minorVersion) {
    case 0:
      return pick(record, {"Windows 2000 Workstation", "Windows 2000 Server"});
    case 1:
      return (record.suiteMask & kPersonalSuiteBit) ? "Windows XP Home Edition"
                                                    : "Windows XP Professional";
    case 2:
      return pick(record, {"Windows XP 64-bit Edition", "Windows Server 2003"});
    default:
      return kUnrecognized;
  }
}

std::string windows6Name(const OsVersionRecord& record) {
  if (record.minorVersion >= std::size(kMajor6Names)) return kUnrecognized;
  return pick(record, kMajor6Names[record.minorVersion]);
}

std::string windows10Name(const OsVersionRecord& record) {
  if (isServerProduct(record)) return "Windows Server 2016";
  return record.buildNumber < kFirstWindows11Build ? "Windows 10" : "Windows 11";
}

}  // namespace

bool isServerProduct(const OsVersionRecord& record) {
  return record.productType != kWorkstationProductType;
}

std::string getWindowsName(const OsVersionRecord& record) {
  switch (record.majorVersion) {
    case 3:
      return pick(record, {"Windows NT 3.5 Workstation", "Windows NT 3.5 Server"});
    case 4:
      return pick(record, {"Windows NT 4.0 Workstation", "Windows NT 4.0 Server"});
    case 5:
      return windows5Name(record);
    case 6:
      return windows6Name(record);
    case 10:
      return windows10Name(record);
    case 11:
      return "Windows 11";
    default:
      return kUnrecognized;
  }
}

std::string getServicePackText(const OsVersionRecord& record) {
  if (record.servicePackMajor == 0) return {};
  std::string text = " SP" + std::to_string(record.servicePackMajor);
  if (record.servicePackMinor > 0) text += "." + std::to_string(record.servicePackMinor);
  return text;
}

std::string getVersionNumberText(const OsVersionRecord& record) {
  return std::to_string(record.majorVersion) + "." + std::to_string(record.minorVersion) + "." +
         std::to_string(record.buildNumber);
}

std::string windowsVersionText(const OsVersionRecord& record) {
  return getWindowsName(record) + getServicePackText(record) + " (v" +
         getVersionNumberText(record) + ")";
}

}  // namespace gpsdo::diag
