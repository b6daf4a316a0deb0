// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The real devices as the programs open them: hidapi, whose enumeration is
// repeated only when this system's monitor says the interfaces may have changed.

#include <memory>
#include <optional>
#include <string>

#include "platform/hid/hid_backend.h"
#include "platform/hid/hid_id_filter.h"

namespace gpsdo::platform {

// ours: the devices the programs serve (see HidapiBackend).
std::unique_ptr<HidBackend> makeSystemHid(HidIdFilter ours);
// The same, with why hidapi cannot start (hid_init failed), if it cannot.
std::unique_ptr<HidBackend> makeSystemHid(HidIdFilter ours,
                                          std::optional<std::string>& startFailure);

}  // namespace gpsdo::platform
