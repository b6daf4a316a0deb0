// SPDX-License-Identifier: BSD-3-Clause
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/files/open_without_waiting.h"
#include "platform/files/private_file.h"
#include "platform/files/whole_file.h"

namespace gpsdo::platform {
namespace {

// Saves a whole file, and reads one up to a limit. saveFile looks at what path is and picks a
// route: a missing or regular file goes to replace, which fills a temporary, syncs it and renames
// it over path, while other kinds go to writeThrough. The helpers share one error string and
// return false once it is set; failed() reads errno, so it must run before another system call can
// change it.
bool failed(std::string& error) {
  error = std::strerror(errno);
  return false;
}

bool writeAll(int fd, std::string_view content, std::string& error) {
  while (!content.empty()) {
    const ssize_t written = ::write(fd, content.data(), content.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return failed(error);
    // A write may take only part: if 4096 of 10000 bytes went out, the loop goes on with the other
    // 5904.
    content.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool writeThrough(const std::string& path, std::string_view content, std::string& error) {
  const int fd = openWithoutWaiting(path, O_WRONLY, error);
  if (fd < 0) return false;
  const bool written = writeAll(fd, content, error);
  // close can be the first to report a failed write. After an earlier failure its result is
  // ignored, so that error keeps the first reason.
  if (::close(fd) != 0 && written) return failed(error);
  return written;
}

// The directory entry of the rename on disk too; some file systems cannot
// sync a directory, which is no reason to fail a save.
void syncDirectoryOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  // "a.conf" gives ".", "/a.conf" gives "/" and "/etc/a.conf" gives "/etc".
  const std::string directory =
      slash == std::string::npos ? "." : (slash == 0 ? "/" : path.substr(0, slash));
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// A new file beside path, never one that exists (a crashed run's leftover).
int createTemporary(const std::string& path, mode_t mode, std::string& temporary) {
  constexpr int kAttempts = 100;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    temporary = path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(attempt);
    const int fd =
        ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    // Only a taken name is worth another number; other errors would repeat, so they return at once
    // with errno still set for the caller.
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

bool replace(const std::string& path, const struct stat* old, std::string_view content,
             std::string& error) {
  const mode_t mode = old != nullptr ? (old->st_mode & 07777) : 0666;
  std::string temporary;
  const int fd = createTemporary(path, mode, temporary);
  if (fd < 0) return failed(error);
  // The umask trims the mode given to open: an old 0664 under umask 022 would come out as 0644,
  // hence the fchmod. The chain stops at the first step that fails.
  bool ok = (old == nullptr || ::fchmod(fd, mode) == 0 || failed(error)) &&
            writeAll(fd, content, error) && (::fsync(fd) == 0 || failed(error));
  if (::close(fd) != 0 && ok) ok = failed(error);
  // Both names are in one directory, so the rename swaps the file in one step and a reader finds
  // either the old content or the new.
  if (ok && ::rename(temporary.c_str(), path.c_str()) != 0) ok = failed(error);
  if (!ok) {
    ::unlink(temporary.c_str());
    return false;
  }
  syncDirectoryOf(path);
  return true;
}

}  // namespace

bool saveFile(const std::string& path, std::string_view content, std::string& error) {
  error.clear();
  struct stat old {};
  // lstat describes a link itself, where stat would describe its target and hide the link from the
  // check below.
  if (::lstat(path.c_str(), &old) != 0) {
    if (errno != ENOENT) return failed(error);
    return replace(path, nullptr, content, error);
  }
  if (S_ISLNK(old.st_mode)) {
    error = kSymbolicLinkRefusal;
    return false;
  }
  if (!S_ISREG(old.st_mode)) return writeThrough(path, content, error);
  return replace(path, &old, content, error);
}

bool readFileUpTo(const std::string& path, std::size_t limit, std::string& content,
                  std::string& error) {
  const bool standardInput = path == "-";
  const int fd = standardInput ? STDIN_FILENO : openWithoutWaiting(path, O_RDONLY, error);
  if (fd < 0) return false;
  struct stat info {};
  const bool fifo = ::fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
  content.clear();
  char buffer[4096];
  bool ok = true;
  // With a limit of 5000 and a long regular file, content grows to 4096, then 8192, and the loop
  // ends above the limit.
  while (content.size() <= limit) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) ok = failed(error);
    if (count <= 0) break;
    content.append(buffer, static_cast<std::size_t>(count));
  }
  if (!standardInput) ::close(fd);
  // Opened without waiting, a FIFO without a writer reads as ended at once.
  if (ok && fifo && content.empty() && !standardInput) {
    error = "it is a FIFO that no program writes to";
    return false;
  }
  return ok;
}

}  // namespace gpsdo::platform
