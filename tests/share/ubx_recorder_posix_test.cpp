// SPDX-License-Identifier: BSD-3-Clause
// Permission bits and symbolic links as POSIX systems have them.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "share/ubx_recorder.h"

namespace gpsdo::share {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

// Whole frames: MON-VER polled (no payload) and NAV-CLOCK's class and id with
// a 2-byte payload.
const Bytes kPoll{0xB5, 0x62, 0x0A, 0x04, 0x00, 0x00, 0x0E, 0x34};
const Bytes kShort{0xB5, 0x62, 0x01, 0x22, 0x02, 0x00, 0xAA, 0xBB, 0x00, 0x00};

constexpr std::size_t kFrameLength = 1008;

Bytes joined(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

class UbxRecorderTest : public ::testing::Test {
 protected:
  UbxRecorderTest() {
    std::string pattern = (fs::temp_directory_path() / "ubx-record-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  ~UbxRecorderTest() override { fs::remove_all(dir); }

  static Bytes contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir;
};

TEST_F(UbxRecorderTest, NewFileIsPrivateAndAnOldOneIsAppendedTo) {
  const fs::path file = dir / "stream.ubx";
  {
    UbxRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(file.string(), error)) << error;
    recorder.receiverBytes(Bytes(kPoll.begin(), kPoll.begin() + 3));
    recorder.receiverBytes(Bytes(kPoll.begin() + 3, kPoll.end()));
  }
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  UbxRecorder again;
  std::string error;
  ASSERT_TRUE(again.open(file.string(), error)) << error;
  again.receiverBytes(Bytes{0x07});
  EXPECT_EQ(contents(file), kPoll);
}

// An input report pads its answer with zeros; a recording holds frames only.
TEST_F(UbxRecorderTest, BytesOutsideFramesAreLeftOut) {
  const fs::path file = dir / "stream.ubx";
  {
    UbxRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(file.string(), error)) << error;
    recorder.receiverBytes(joined({kPoll, Bytes(40, 0x00)}));
    recorder.receiverBytes(joined({{0xB5, 0x00, 0xB5}, kShort, Bytes(20, 0x00), {0xB5}}));
    recorder.receiverBytes(joined({{0x62}, Bytes(kPoll.begin() + 2, kPoll.end()), {0x00}}));
  }
  EXPECT_EQ(contents(file), joined({kPoll, kShort, kPoll}));
}

// A report cuts frames anywhere; a recording stopped between two reports
// (by a signal, an unplugging) must not leave the start of a frame behind.
TEST_F(UbxRecorderTest, OnlyWholeFramesAreWrittenSoAppendedRecordingsStayClean) {
  const fs::path file = dir / "stream.ubx";
  const Bytes stream = joined({kPoll, kShort, kPoll});
  for (const std::size_t cut : {std::size_t{1}, std::size_t{5}, std::size_t{9}, std::size_t{12}}) {
    UbxRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.open(file.string(), error)) << error;
    recorder.receiverBytes(Bytes(stream.begin(), stream.begin() + 3));
    recorder.receiverBytes(Bytes(stream.begin() + 3, stream.end() - cut));
  }
  // Each recording kept what was whole when it stopped.
  EXPECT_EQ(contents(file), joined({kPoll, kShort, kPoll, kShort, kPoll, kPoll}));
}

// "-" is the standard output, here a pipe, as when piped into gpsdecode.
TEST_F(UbxRecorderTest, DashRecordsToTheStandardOutput) {
  int pipeEnds[2];
  ASSERT_EQ(::pipe(pipeEnds), 0);
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    ::dup2(pipeEnds[1], STDOUT_FILENO);
    ::close(pipeEnds[0]);
    UbxRecorder recorder;
    std::string error;
    const bool opened = recorder.open("-", error);
    recorder.receiverBytes(joined({kPoll, {0xB5}}));
    ::_exit(opened ? 0 : 1);
  }
  ::close(pipeEnds[1]);
  Bytes received(64);
  std::size_t count = 0;
  for (ssize_t n; (n = ::read(pipeEnds[0], received.data() + count, received.size() - count)) > 0;)
    count += static_cast<std::size_t>(n);
  ::close(pipeEnds[0]);
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  received.resize(count);
  EXPECT_EQ(received, kPoll);
  EXPECT_FALSE(fs::exists("-"));
}

TEST_F(UbxRecorderTest, SymbolicLinksAndDirectoriesAreRefused) {
  const fs::path target = dir / "target";
  std::ofstream(target) << "keep";
  fs::create_symlink(target, dir / "link");
  fs::create_symlink(dir / "nowhere", dir / "dangling");
  for (const fs::path& path : {dir / "link", dir / "dangling", dir}) {
    UbxRecorder recorder;
    std::string error;
    EXPECT_FALSE(recorder.open(path.string(), error)) << path;
    EXPECT_FALSE(error.empty());
    recorder.receiverBytes(Bytes{0xB5});  // not recording: nothing happens
  }
  EXPECT_EQ(contents(target), (Bytes{'k', 'e', 'e', 'p'}));
  EXPECT_FALSE(fs::exists(dir / "nowhere"));
}

// A reader that never reads must not stop the program: the recording stops.
TEST_F(UbxRecorderTest, AFifoWhoseReaderStallsIsNeverWaitedOn) {
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  UbxRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open(fifo.string(), error)) << error;
  std::vector<std::string> reasons;
  recorder.onWriteFailure = [&](const std::string& reason) { reasons.push_back(reason); };
  Bytes frame{0xB5, 0x62, 0x01, 0x35, 0xE8, 0x03};  // 1000 bytes of payload
  frame.resize(kFrameLength);
  for (int i = 0; i < 3000 && recorder.recording(); ++i) recorder.receiverBytes(frame);
  ::close(reader);
  EXPECT_FALSE(recorder.recording());
  EXPECT_EQ(reasons, std::vector<std::string>{"recording to " + fifo.string() +
                                              " stopped: its reader does not keep up"});
}

TEST(UbxRecorder, AFailedWriteStopsTheRecordingAndSaysSoOnce) {
  UbxRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open("/dev/full", error)) << error;
  std::vector<std::string> reasons;
  recorder.onWriteFailure = [&](const std::string& reason) { reasons.push_back(reason); };
  recorder.receiverBytes(kPoll);
  recorder.receiverBytes(kPoll);
  EXPECT_FALSE(recorder.recording());
  ASSERT_EQ(reasons.size(), 1u);
  // The system's own words, in the language of its locale.
  EXPECT_EQ(reasons[0], std::string("recording to /dev/full stopped: ") + std::strerror(ENOSPC));
}

}  // namespace
}  // namespace gpsdo::share
