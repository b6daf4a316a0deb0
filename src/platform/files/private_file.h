// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Files the programs write for the user (a HID trace, a log of reports): never
// opened through a symbolic link, so that a planted link cannot aim them at
// another file, and created readable and writable by their owner only.

#include <cstddef>
#include <cstdio>
#include <string>

namespace gpsdo::platform {

enum class PrivateFileMode { Truncate, Append };

inline constexpr const char* kSymbolicLinkRefusal = "it is a symbolic link";

// Opens path for writing, truncating it (or appending to it) or creating it;
// nullptr, with the reason in error, when that is not possible or path is a
// symbolic link. A FIFO or a device is written through; a FIFO that no
// program reads is refused at once rather than waited on.
std::FILE* openPrivateFile(const std::string& path, std::string& error,
                           PrivateFileMode mode = PrivateFileMode::Truncate);

// How many bytes a write to file can take now without waiting: any number
// for a regular file, a pipe's atomic size for a FIFO or pipe with room, 0
// for one that is full (its reader stalled); never 0 when a write would fail,
// so that the failure is seen.
std::size_t writableWithoutWaiting(std::FILE* file);

// The standard output, set to pass bytes unchanged (Windows would turn LF
// into CR LF), for a recording piped into another program.
std::FILE* binaryStandardOutput();

}  // namespace gpsdo::platform
