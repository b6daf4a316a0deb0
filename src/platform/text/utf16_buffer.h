// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// hidapi gives strings as wchar_t (UTF-32 outside Windows); the HID string
// queries of this program hand out UTF-16LE buffers, as Windows does.

#include <cstdint>
#include <span>
#include <string_view>

namespace gpsdo::platform {

// Writes text as UTF-16LE code units from byte 0, truncated to whole units
// that fit (a surrogate pair is never split), followed by a zero unit when
// there is room left. Bytes after that are not touched.
void writeUtf16Le(std::wstring_view text, std::span<std::uint8_t> buffer);

}  // namespace gpsdo::platform
