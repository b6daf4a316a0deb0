// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The wide calls of Windows take file names in UTF-16; the program's are UTF-8.

#include <string>
#include <string_view>

namespace gpsdo::platform {

// What is not UTF-8 becomes U+FFFD, which names no file the user meant.
std::wstring widePath(std::string_view utf8);

}  // namespace gpsdo::platform
