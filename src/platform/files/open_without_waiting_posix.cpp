// SPDX-License-Identifier: BSD-3-Clause
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/open_without_waiting.h"
#include "platform/files/private_file.h"

namespace gpsdo::platform {
namespace {

// ENXIO: a FIFO without a reader, but also a socket or a device node with no
// device behind it.
std::string whyNoOtherEnd(const std::string& path) {
  const int reason = errno;
  struct stat info {};
  if (::stat(path.c_str(), &info) != 0) return std::strerror(reason);
  if (S_ISFIFO(info.st_mode)) return "it is a FIFO that no program reads";
  if (S_ISSOCK(info.st_mode)) return "it is a socket";
  return std::strerror(reason);
}

}  // namespace

int openWithoutWaiting(const std::string& path, int flags, std::string& error, int mode) {
  // A planted link must not aim a write at another file; a read through one
  // (a configuration manager's link, /dev/stdin, /dev/fd/N) is safe.
  const bool reading = (flags & O_ACCMODE) == O_RDONLY;
  const int fd =
      ::open(path.c_str(), flags | (reading ? 0 : O_NOFOLLOW) | O_CLOEXEC | O_NONBLOCK, mode);
  if (fd < 0) {
    if (errno == ELOOP) {
      error = kSymbolicLinkRefusal;
    } else if (errno == ENXIO) {
      error = whyNoOtherEnd(path);
    } else {
      error = std::strerror(errno);
    }
    return -1;
  }
  // A disk is no file: written through, a save would overwrite its first blocks.
  struct stat info {};
  if (::fstat(fd, &info) == 0 && S_ISBLK(info.st_mode)) {
    error = "it is a block device (a disk), not a file";
    ::close(fd);
    return -1;
  }
  const int status = ::fcntl(fd, F_GETFL);
  if (status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) < 0) {
    error = std::strerror(errno);
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace gpsdo::platform
