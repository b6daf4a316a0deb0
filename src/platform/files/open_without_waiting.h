// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// POSIX only. Opening a FIFO waits for the other end; a program that must end
// on a signal opens without waiting and says when nobody is at the other end.

#include <string>

namespace gpsdo::platform {

// open(2) with flags plus O_CLOEXEC, and O_NOFOLLOW unless only reading,
// without waiting for a FIFO's other end; the descriptor then blocks as
// usual. -1, with the reason in error, also for a symbolic link to write
// through, a block device and a FIFO that no program reads.
int openWithoutWaiting(const std::string& path, int flags, std::string& error, int mode = 0);

}  // namespace gpsdo::platform
