// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A UTC date and time as the SYSTEMTIME that SetSystemTime takes.

#include <windows.h>

#include <optional>

#include "platform/services.h"

namespace gpsdo::platform {

// None where FILETIME cannot hold it (before 1601, after 30827).
std::optional<SYSTEMTIME> systemTimeOf(const UtcDateTime& time);

}  // namespace gpsdo::platform
