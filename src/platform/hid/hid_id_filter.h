// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The devices the programs serve, by USB vendor and product ID, as the layers
// above know them: the HID layer opens no other device of its own accord
// (another program's keyboard or security key).

#include <cstdint>
#include <functional>

namespace gpsdo::platform {

using HidIdFilter = std::function<bool(std::uint16_t vendorId, std::uint16_t productId)>;

}  // namespace gpsdo::platform
