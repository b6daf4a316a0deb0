// SPDX-License-Identifier: BSD-3-Clause
// Saving over real files, FIFOs and links, and on a full disk (a child with a
// file size limit of 0, where a write fails with EFBIG).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/files/private_file.h"
#include "platform/files/whole_file.h"

namespace gpsdo::platform {
namespace {

namespace fs = std::filesystem;

// Gives each test a new temporary directory and runs saveFile, openPrivateFile and readFileUpTo on
// real files, FIFOs, sockets and links made in it. The refusal tests compare the exact error text
// and then check that the object is still there and of the same kind. The block device test at the
// end needs no directory and stands outside the fixture.
class FileSaveTest : public ::testing::Test {
 protected:
  FileSaveTest() {
    // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "file-save-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
  }
  ~FileSaveTest() override { fs::remove_all(dir); }

  // Reads with a plain stream, so a check of a save does not depend on readFileUpTo.
  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  void writeOld(const fs::path& path) const { std::ofstream(path) << "old"; }
  // Counts the names in the directory; 1 after a save means that only the target is there.
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
  }

  fs::path dir;
};

TEST_F(FileSaveTest, AFullDiskLeavesTheOldFileAsItWas) {
  const fs::path file = dir / "settings.json";
  writeOld(file);
  // The size limit applies to a whole process, and a hard limit of 0 cannot be raised again
  // without privilege, so a child takes it and the test program stays usable.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // Writing past the limit raises SIGXFSZ, which ends the process by default; with the signal
    // ignored, write returns EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit none{0, 0};
    ::setrlimit(RLIMIT_FSIZE, &none);
    std::string error;
    // The result goes back to the parent as the exit status. Leaving by _exit keeps the child from
    // running on into the fixture's destructor, which would delete the directory the parent still
    // has to look at.
    const bool saved = saveFile(file.string(), "new", error);
    ::_exit(!saved && error == std::strerror(EFBIG) ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // WEXITSTATUS has a meaning only after a normal exit, so WIFEXITED is asked first; a child
  // killed by a signal fails here too.
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the save did not fail with EFBIG";
  EXPECT_EQ(contents(file), "old");
  EXPECT_EQ(entries(), 1u);  // no temporary file left behind
}

TEST_F(FileSaveTest, ReplacesARegularFileKeepingItsPermissions) {
  const fs::path file = dir / "settings.json";
  writeOld(file);
  // chmod is not subject to the umask, so the file has exactly this mode before the save.
  ASSERT_EQ(::chmod(file.c_str(), 0640), 0);
  std::string error;
  ASSERT_TRUE(saveFile(file.string(), "new", error)) << error;
  EXPECT_EQ(contents(file), "new");
  struct stat info {};
  ASSERT_EQ(::stat(file.c_str(), &info), 0);
  // The mask drops the file type and keeps the permission, setuid, setgid and sticky bits.
  EXPECT_EQ(info.st_mode & 07777, 0640u);
  EXPECT_EQ(entries(), 1u);
}

TEST_F(FileSaveTest, AFifoIsWrittenThroughNeverReplaced) {
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A non-blocking open for reading succeeds even without a writer. It has to come before the
  // save, which refuses a FIFO that has no reader.
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
  ASSERT_GE(reader, 0);
  std::string error;
  EXPECT_TRUE(saveFile(fifo.string(), "through", error)) << error;
  char buffer[16] = {};
  // "through" is 7 bytes long. They wait in the FIFO for this read, and the zeroed buffer supplies
  // the terminator for the string below.
  EXPECT_EQ(::read(reader, buffer, sizeof buffer), 7);
  EXPECT_EQ(std::string(buffer), "through");
  ::close(reader);
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// Nobody at the other end: an error at once, where a plain open would wait
// for ever and a signal would not end it.
TEST_F(FileSaveTest, AFifoWithoutAReaderOrWriterIsNotWaitedOn) {
  const fs::path fifo = dir / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  std::string error;
  EXPECT_FALSE(saveFile(fifo.string(), "lost", error));
  EXPECT_EQ(error, "it is a FIFO that no program reads");
  EXPECT_EQ(openPrivateFile(fifo.string(), error, PrivateFileMode::Append), nullptr);
  EXPECT_EQ(error, "it is a FIFO that no program reads");
  std::string content;
  // Reading lacks a writer, not a reader, so the reason is worded differently.
  EXPECT_FALSE(readFileUpTo(fifo.string(), 100, content, error));
  EXPECT_EQ(error, "it is a FIFO that no program writes to");
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// Open says "no such device" for a socket too; the FIFO's reason would mislead.
TEST_F(FileSaveTest, ASocketIsRefusedForWhatItIs) {
  const fs::path socketPath = dir / "socket";
  const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // Copying one byte less than the array holds leaves the last byte of the zeroed address as the
  // terminator.
  std::strncpy(address.sun_path, socketPath.c_str(), sizeof address.sun_path - 1);
  // Binding is what creates the socket's entry in the directory.
  ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  std::string error, content;
  EXPECT_FALSE(saveFile(socketPath.string(), "lost", error));
  EXPECT_EQ(error, "it is a socket");
  EXPECT_EQ(openPrivateFile(socketPath.string(), error, PrivateFileMode::Append), nullptr);
  EXPECT_EQ(error, "it is a socket");
  EXPECT_FALSE(readFileUpTo(socketPath.string(), 100, content, error));
  EXPECT_EQ(error, "it is a socket");
  EXPECT_TRUE(fs::is_socket(socketPath));
  ::close(listener);
}

// Writing through a planted link could aim at any file; reading through one cannot.
TEST_F(FileSaveTest, ASymbolicLinkIsRefusedForWritingAndFollowedForReading) {
  const fs::path target = dir / "target";
  const fs::path link = dir / "link";
  writeOld(target);
  fs::create_symlink(target, link);
  std::string error;
  EXPECT_FALSE(saveFile(link.string(), "new", error));
  EXPECT_EQ(error, "it is a symbolic link");
  EXPECT_EQ(contents(target), "old");
  // is_symlink looks at the link itself, so a save that had put a regular file in its place would
  // be noticed.
  EXPECT_TRUE(fs::is_symlink(link));
  std::string content;
  EXPECT_TRUE(readFileUpTo(link.string(), 100, content, error)) << error;
  EXPECT_EQ(content, "old");
}

TEST_F(FileSaveTest, ReadsUpToJustOverItsLimit) {
  const fs::path file = dir / "big";
  std::ofstream(file) << std::string(10000, 'x');
  std::string content, error;
  // A file over the limit is no error: the call succeeds and the size tells the caller. With a
  // limit of 100, any size from 101 to 4196 is accepted here, which leaves room for reading in
  // blocks.
  ASSERT_TRUE(readFileUpTo(file.string(), 100, content, error)) << error;
  EXPECT_GT(content.size(), 100u);
  EXPECT_LE(content.size(), 100u + 4096u);
}

// Only read: a disk of this machine is opened for reading and refused
// before a byte of it is taken.
TEST(FileReadPosixTest, ABlockDeviceIsRefused) {
  std::string disk;
  for (const auto& entry : fs::directory_iterator("/sys/class/block")) {
    const std::string node = "/dev/" + entry.path().filename().string();
    // Takes the first device this user may read; without such rights the test is skipped, not
    // failed.
    if (::access(node.c_str(), R_OK) == 0) {
      disk = node;
      break;
    }
  }
  if (disk.empty()) GTEST_SKIP() << "no readable block device";
  std::string content;
  std::string error;
  EXPECT_FALSE(readFileUpTo(disk, 1 << 20, content, error));
  EXPECT_NE(error.find("block device"), std::string::npos) << error;
  EXPECT_TRUE(content.empty());
}

}  // namespace
}  // namespace gpsdo::platform
