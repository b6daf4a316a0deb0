// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What Windows says of one of its error codes, for a message to the user.

#include <windows.h>

#include <string>

namespace gpsdo::platform {

// The system's text without its line end; "error N" where it has none.
std::string systemErrorText(DWORD code);

}  // namespace gpsdo::platform
