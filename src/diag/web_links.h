// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The map search address of a position.

#include <string>
#include <string_view>

#include "ui/model/display_format.h"

namespace gpsdo::diag {

// mapService: scheme and host, such as "https://www.google.com"; the
// coordinates in the general number form with a point as decimal separator,
// never in exponent notation.
std::string mapSearchAddress(std::string_view mapService, double latitude, double longitude,
                             const ui::NumberLocale& locale);

}  // namespace gpsdo::diag
