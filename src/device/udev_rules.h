// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The udev rules that open the supported devices' hidraw nodes to the
// logged-in user and to the plugdev group; the installed rules file holds
// the same text.

#include <span>
#include <string>

#include "device/supported_models.h"

namespace gpsdo::device {

std::string udevRules(std::span<const SupportedModel> models = kSupportedModels);

}  // namespace gpsdo::device
