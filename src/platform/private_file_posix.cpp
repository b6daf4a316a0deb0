// SPDX-License-Identifier: BSD-3-Clause
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/private_file.h"

namespace gpsdo::platform {

std::FILE* openPrivateFile(const std::string& path, std::string& error, PrivateFileMode mode) {
  const bool append = mode == PrivateFileMode::Append;
  const int fd = ::open(path.c_str(),
                        O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC) | O_NOFOLLOW | O_CLOEXEC,
                        S_IRUSR | S_IWUSR);
  if (fd < 0) {
    error = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return nullptr;
  }
  std::FILE* file = ::fdopen(fd, append ? "a" : "w");
  if (file == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

}  // namespace gpsdo::platform
