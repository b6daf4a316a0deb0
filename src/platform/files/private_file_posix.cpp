// SPDX-License-Identifier: BSD-3-Clause
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>

#include "platform/files/open_without_waiting.h"
#include "platform/files/private_file.h"

namespace gpsdo::platform {

// Opens owner-only output files as stdio streams and tells a writer how much it may hand over
// without blocking. The descriptor comes from openWithoutWaiting and belongs to the stream once
// fdopen succeeds; until then a failure has to close it here.
std::FILE* openPrivateFile(const std::string& path, std::string& error, PrivateFileMode mode) {
  const bool append = mode == PrivateFileMode::Append;
  const int fd = openWithoutWaiting(path, O_WRONLY | O_CREAT | (append ? O_APPEND : O_TRUNC), error,
                                    S_IRUSR | S_IWUSR);
  if (fd < 0) return nullptr;
  std::FILE* file = ::fdopen(fd, append ? "a" : "w");
  if (file == nullptr) {
    error = std::strerror(errno);
    ::close(fd);
  }
  return file;
}

std::size_t writableWithoutWaiting(std::FILE* file) {
  const int fd = ::fileno(file);
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return SIZE_MAX;
  pollfd ready{fd, POLLOUT, 0};
  // The zero timeout makes poll answer at once, so a full pipe gives 0 here and the caller keeps
  // its bytes for a later try.
  if (::poll(&ready, 1, 0) != 1) return 0;
  return (ready.revents & (POLLOUT | POLLERR | POLLHUP | POLLNVAL)) != 0 ? PIPE_BUF : 0;
}

std::FILE* binaryStandardOutput() {
  return stdout;
}

}  // namespace gpsdo::platform
