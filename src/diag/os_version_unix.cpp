// SPDX-License-Identifier: BSD-3-Clause
// Linux and the other Unix systems that keep an os-release file.

#include <sys/utsname.h>

#include <fstream>
#include <iterator>

#include "diag/os_release.h"
#include "diag/os_version.h"

namespace gpsdo::diag {
namespace {

constexpr const char* kOsReleasePaths[] = {"/etc/os-release", "/usr/lib/os-release"};

std::optional<std::string> readPrettyName() {
  for (const char* path : kOsReleasePaths) {
    std::ifstream file(path);
    if (!file) continue;
    const std::string text{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (auto name = osReleasePrettyName(text)) return name;
  }
  return std::nullopt;
}

}  // namespace

std::string getActualWindowsVersion() {
  utsname system{};
  const bool known = uname(&system) == 0;
  // The kernel's own name ("Linux") when no os-release file names the distribution.
  const std::string fallback = known ? system.sysname : "Linux";
  return systemVersionText(readPrettyName().value_or(fallback), known ? system.release : "");
}

}  // namespace gpsdo::diag
