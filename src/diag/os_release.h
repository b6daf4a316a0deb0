// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The system's own name on Linux and macOS, where the Windows table does not apply.

#include <optional>
#include <string>
#include <string_view>

namespace gpsdo::diag {

// PRETTY_NAME of an os-release file's text, unquoted and unescaped; none when
// the key is missing or its value is empty.
std::optional<std::string> osReleasePrettyName(std::string_view fileText);

// The shape of the Windows text: "Debian GNU/Linux 12 (bookworm) (v6.1.0-18-amd64)".
std::string systemVersionText(std::string_view name, std::string_view kernelRelease);

}  // namespace gpsdo::diag
