// SPDX-License-Identifier: BSD-3-Clause
#include "platform/os/system_error_windows.h"

namespace gpsdo::platform {

std::string systemErrorText(DWORD code) {
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, code, 0, text, sizeof text, nullptr);
  std::string result(text, length);
  while (!result.empty() && (result.back() == '\n' || result.back() == '\r')) result.pop_back();
  return result.empty() ? "error " + std::to_string(code) : result;
}

}  // namespace gpsdo::platform
