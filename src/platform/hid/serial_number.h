// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Whether hidapi's record of an interface holds a serial number that was read.
// hidapi has no way to say so itself: on Windows and macOS it stores an empty
// string where the query failed, and hands that copy out as a success (one
// source file per system: serial_number_<os>.cpp).

#include <string>

namespace gpsdo::platform {

// serialNumber is the record's serial_number, path its path. Where telling
// takes asking the device again, only one of ours (ours) is asked.
bool serialNumberRead(const std::string& path, const wchar_t* serialNumber, bool ours);

}  // namespace gpsdo::platform
