// SPDX-License-Identifier: BSD-3-Clause
// A trace to replay that is a FIFO nobody writes to: refused at once. The
// load runs in a child with an alarm, so that a wait in open() fails the test
// instead of hanging it.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/trace/hid_replay.h"

namespace gpsdo::platform {
namespace {

namespace fs = std::filesystem;

TEST(HidReplayPosixTest, AFifoWithoutAWriterIsRefusedAtOnce) {
  std::string pattern = (fs::temp_directory_path() / "hid-replay-XXXXXX").string();
  const fs::path dir = ::mkdtemp(pattern.data());
  const fs::path fifo = dir / "trace";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::alarm(5);
    HidReplay replay;
    std::string error;
    const bool loaded = replay.loadFile(fifo.string(), error);
    const bool said = error == "cannot read the trace " + fifo.string() +
                                   ": it is a FIFO that no program writes to";
    ::_exit(!loaded && said ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_TRUE(fs::is_fifo(fifo));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace gpsdo::platform
