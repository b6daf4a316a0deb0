// SPDX-License-Identifier: BSD-3-Clause
// Real pipes whose reader stalls, is slow, or goes.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

#include "platform/files/bounded_output.h"

namespace gpsdo::platform {
namespace {

// Exercises BoundedOutput on real pipes whose reader stalls, reads late or has closed its end.
// Pipe opens both ends and wraps the write end in a stdio stream, which each test hands to a
// BoundedOutput. The tests then compare the bytes that arrive with those accepted, and check the
// exact text of stopReason(). The stalled and slow cases share this bound of 262144 bytes.
constexpr std::size_t kCapacity = 256 * 1024;

struct Pipe {
  int ends[2] = {-1, -1};
  // Stays null when pipe() or fdopen() fails, so each test asserts on it before use.
  std::FILE* writer = nullptr;
  Pipe() {
    if (::pipe(ends) == 0) writer = ::fdopen(ends[1], "w");
  }
  // Closes the read end alone; the write end belongs to the stream.
  ~Pipe() { ::close(ends[0]); }
  // Everything the pipe holds now.
  std::string drained() const {
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    std::string all;
    char part[4096];
    // Ends on 0 at end of file, or on -1 once the non-blocking pipe is empty.
    for (ssize_t n; (n = ::read(ends[0], part, sizeof part)) > 0;)
      all.append(part, static_cast<std::size_t>(n));
    return all;
  }
};

// The leading number makes each line different, so a lost or swapped line shows up in a
// comparison; line(0) is 102 bytes.
std::string line(std::size_t index) {
  return std::to_string(index) + std::string(100, 'x') + '\n';
}

TEST(BoundedOutput, AStalledReaderStopsTheOutputPastItsBoundAndNothingWaits) {
  Pipe pipe;
  ASSERT_NE(pipe.writer, nullptr);
  BoundedOutput output(pipe.writer, kCapacity);
  std::string written;
  std::size_t index = 0;
  while (true) {
    const std::string next = line(index++);
    if (!output.write(std::span<const char>(next))) break;
    written += next;
  }
  EXPECT_EQ(output.stopReason(), "its reader does not keep up");
  // The pipe takes bytes of its own on top of those kept waiting, so more than the bound is
  // accepted.
  EXPECT_GT(written.size(), kCapacity);
  EXPECT_FALSE(output.write(std::span<const char>(line(0))));
  EXPECT_EQ(output.stopReason(), "its reader does not keep up");
  // What reached the pipe is the start of what was written, in order.
  const std::string received = pipe.drained();
  EXPECT_GT(received.size(), 0u);
  EXPECT_EQ(received, written.substr(0, received.size()));
}

TEST(BoundedOutput, AtTheEndASlowReaderGetsEverythingAndAStalledOneIsNamed) {
  for (const bool reads : {true, false}) {
    Pipe pipe;
    ASSERT_NE(pipe.writer, nullptr);
    BoundedOutput output(pipe.writer, kCapacity);
    // Half the bound, so the write is accepted, yet more than the 64 KiB a Linux pipe holds by
    // default, so some of it has to wait.
    const std::string block(128 * 1024, 'y');
    ASSERT_TRUE(output.write(std::span<const char>(block)));
    EXPECT_GT(output.waiting(), 0u);
    std::string received;
    std::thread reader;
    if (reads) {
      reader = std::thread([&] {
        // Keeps the pipe full for a while, so that finish() really has to wait for the reader.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        char part[4096];
        for (ssize_t n; (n = ::read(pipe.ends[0], part, sizeof part)) > 0;)
          received.append(part, static_cast<std::size_t>(n));
      });
    }
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(output.finish(), reads);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    if (reads) {
      reader.join();  // finish closed the pipe
      EXPECT_EQ(received, block);
    } else {
      // The count is what never entered the pipe: if the pipe holds 65536 of the 131072 bytes, the
      // last 65536 are named.
      EXPECT_EQ(output.stopReason(), "its reader did not take the last " +
                                         std::to_string(block.size() - pipe.drained().size()) +
                                         " bytes");
    }
  }
}

TEST(BoundedOutput, AReaderThatGoesIsAFailedWrite) {
  Pipe pipe;
  ASSERT_NE(pipe.writer, nullptr);
  ::close(pipe.ends[0]);
  // Keeps the destructor from closing a descriptor number that may have been reused.
  pipe.ends[0] = -1;
  ::signal(SIGPIPE, SIG_IGN);
  // With SIGPIPE ignored, the write fails with EPIPE instead of ending the test process.
  BoundedOutput output(pipe.writer);
  EXPECT_FALSE(output.write(std::span<const char>(line(1))));
  EXPECT_EQ(output.stopReason(), "Broken pipe");
}

}  // namespace
}  // namespace gpsdo::platform
