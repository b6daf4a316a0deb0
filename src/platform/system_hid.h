// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The real devices as the programs open them: hidapi, whose enumeration is
// repeated only when this system's monitor says the interfaces may have changed.

#include <memory>

#include "platform/hid_backend.h"

namespace gpsdo::platform {

std::unique_ptr<HidBackend> makeSystemHid();

}  // namespace gpsdo::platform
