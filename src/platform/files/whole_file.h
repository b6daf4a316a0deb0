// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A file the user asked for (a settings file) written so that nothing is lost:
// a regular file is replaced only by a complete new one, on disk before it
// takes the old one's name (with the old one's permissions), and on any
// failure the old file stays as it was. What is not a regular file (a FIFO, a
// terminal, /dev/null) is written through, never replaced, and a FIFO that no
// program reads is an error rather than a wait. A symbolic link is refused,
// as for every file the programs write.

#include <cstddef>
#include <string>
#include <string_view>

namespace gpsdo::platform {

// False, with the system's reason in error, when content was not all written.
bool saveFile(const std::string& path, std::string_view content, std::string& error);

// Reads up to limit + 1 bytes, or a little more, so that a caller sees a file
// over its limit; a FIFO that no program writes to is an error at once.
// Symbolic links are followed; "-" is the standard input.
bool readFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                  std::string& error);

}  // namespace gpsdo::platform
