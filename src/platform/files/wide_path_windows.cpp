// SPDX-License-Identifier: BSD-3-Clause
#include "platform/files/wide_path_windows.h"

#include <windows.h>

namespace gpsdo::platform {

// Converts in two calls: the first, without a buffer, counts the UTF-16 units, the second fills
// them in. Empty input returns early, since MultiByteToWideChar rejects a length of 0.
std::wstring widePath(std::string_view utf8) {
  if (utf8.empty()) return {};
  const int size = static_cast<int>(utf8.size());
  const int units = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(units), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), units);
  return wide;
}

}  // namespace gpsdo::platform
