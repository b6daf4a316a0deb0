// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The order of the layers, and the check of one #include against it. Paths
// are as the sources include them: under src/ ("gnss/navigation.h") or from
// the top of the tree ("sim/report_queue.h").

#include <string>
#include <string_view>

namespace gpsdo::layers {

// The layer a file belongs to: a row of its own, or its folder.
std::string placeOf(std::string_view path);

// Empty when `file` may include `header`; otherwise why not, for a person.
std::string checkInclude(std::string_view file, std::string_view header);

}  // namespace gpsdo::layers
