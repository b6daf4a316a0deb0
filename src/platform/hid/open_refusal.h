// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Whether the system refused to open a HID path for lack of permission, so
// that the user can be told the fix instead of seeing no device at all.

#include <string>

namespace gpsdo::platform {

// Asked after an open of path failed; false where the system cannot tell.
bool openRefusedForPermission(const std::string& path);

}  // namespace gpsdo::platform
