// SPDX-License-Identifier: BSD-3-Clause
#include <windows.h>

#include <bit>

#include "diag/os_version.h"

namespace gpsdo::diag {
namespace {

constexpr std::size_t kCsdVersionLength = 128;
constexpr std::size_t kVersionInfoSize = 284;

// The layout of OSVERSIONINFOEXW, which RtlGetVersion fills.
struct VersionInfo {
  DWORD size;
  DWORD majorVersion;
  DWORD minorVersion;
  DWORD buildNumber;
  DWORD platformId;
  WCHAR csdVersion[kCsdVersionLength];
  WORD servicePackMajor;
  WORD servicePackMinor;
  WORD suiteMask;
  BYTE productType;
  BYTE reserved;
};
static_assert(sizeof(VersionInfo) == kVersionInfoSize);

using RtlGetVersionFunction = LONG(WINAPI*)(VersionInfo*);
constexpr LONG kStatusSuccess = 0;

OsVersionRecord recordOf(const VersionInfo& info) {
  OsVersionRecord record;
  record.majorVersion = info.majorVersion;
  record.minorVersion = info.minorVersion;
  record.buildNumber = info.buildNumber;
  record.servicePackMajor = info.servicePackMajor;
  record.servicePackMinor = info.servicePackMinor;
  record.suiteMask = info.suiteMask;
  record.productType = info.productType;
  return record;
}

}  // namespace

// RtlGetVersion, unlike GetVersionEx, is not adjusted by the program's compatibility settings.
std::string getActualWindowsVersion() {
  const HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
  const FARPROC procedure = ntdll ? GetProcAddress(ntdll, "RtlGetVersion") : nullptr;
  VersionInfo info{};
  info.size = sizeof info;
  if (!procedure || std::bit_cast<RtlGetVersionFunction>(procedure)(&info) != kStatusSuccess) {
    return "Failed to retrieve Windows version";
  }
  return windowsVersionText(recordOf(info));
}

}  // namespace gpsdo::diag
