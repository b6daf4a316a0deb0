// SPDX-License-Identifier: BSD-3-Clause
#include <sys/sysctl.h>
#include <sys/utsname.h>

#include <string>

#include "diag/os_release.h"
#include "diag/os_version.h"

namespace gpsdo::diag {
namespace {

constexpr std::size_t kProductVersionCapacity = 64;

// "14.4"; empty on systems older than the key.
std::string productVersion() {
  char buffer[kProductVersionCapacity] = {};
  std::size_t size = sizeof buffer - 1;  // the last byte stays the terminator
  if (sysctlbyname("kern.osproductversion", buffer, &size, nullptr, 0) != 0) return {};
  return buffer;
}

}  // namespace

std::string getActualWindowsVersion() {
  const std::string version = productVersion();
  const std::string name = version.empty() ? "macOS" : "macOS " + version;
  utsname system{};
  return systemVersionText(name, uname(&system) == 0 ? system.release : "");
}

}  // namespace gpsdo::diag
