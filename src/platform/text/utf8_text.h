// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// hidapi's own texts (its error messages) are wide strings; the program's text is UTF-8.

#include <string>
#include <string_view>

namespace gpsdo::platform {

// UTF-32 or, where wchar_t is 16 bits, UTF-16; what is not a character becomes U+FFFD.
std::string toUtf8(std::wstring_view text);

}  // namespace gpsdo::platform
