// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/open_refusal.h"

#if defined(__linux__)
#include <unistd.h>

#include <cerrno>
#endif

namespace gpsdo::platform {

#if defined(__linux__)
// A hidraw path is a device node: the permission check needs no open, so the
// device never hears of it.
bool openRefusedForPermission(const std::string& path) {
  return ::access(path.c_str(), R_OK | W_OK) != 0 && errno == EACCES;
}
#else
bool openRefusedForPermission(const std::string&) {
  return false;
}
#endif

}  // namespace gpsdo::platform
