// SPDX-License-Identifier: BSD-3-Clause
#include "platform/files/private_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#if !defined(_WIN32)
#include <sys/stat.h>
#endif

namespace gpsdo::platform {
namespace {

namespace fs = std::filesystem;

// Checks openPrivateFile on a real file system: creation, truncation, owner-only permissions and
// the refusal of symbolic links. Each test gets its own fixture and so a fresh directory, made
// after dir_ is initialised and removed with its contents at the end. writeThrough opens, writes
// and closes before contents reads the file back, so the text has left the stdio buffer by then.
class PrivateFileTest : public ::testing::Test {
 protected:
  PrivateFileTest() { fs::create_directory(dir_); }
  ~PrivateFileTest() override { fs::remove_all(dir_); }

  static std::string contents(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  static bool writeThrough(const fs::path& path, const char* text, std::string& error) {
    std::FILE* file = openPrivateFile(path.string(), error);
    if (file == nullptr) return false;
    std::fputs(text, file);
    std::fclose(file);
    return true;
  }

  // Unique, so that builds testing side by side do not share it.
  const fs::path dir_ =
      fs::temp_directory_path() / ("private_file_test_" + std::to_string(std::random_device{}()));
};

TEST_F(PrivateFileTest, CreatesOrTruncates) {
  std::string error;
  // The longer text goes first, so leftovers would show if the second open did not truncate.
  ASSERT_TRUE(writeThrough(dir_ / "log", "a long first text", error)) << error;
  ASSERT_TRUE(writeThrough(dir_ / "log", "second", error)) << error;
  EXPECT_EQ(contents(dir_ / "log"), "second");
  EXPECT_FALSE(writeThrough(dir_ / "no" / "log", "x", error));
  EXPECT_FALSE(error.empty());
}

#if !defined(_WIN32)
TEST_F(PrivateFileTest, ANewFileIsReadableByItsOwnerOnly) {
  const mode_t previous = ::umask(0);  // the widest the process could ask for
  std::string error;
  // The mask is put back before any ASSERT, which would return from the test and leave it at 0.
  const bool written = writeThrough(dir_ / "log", "x", error);
  ::umask(previous);
  ASSERT_TRUE(written) << error;
  struct stat info {};
  ASSERT_EQ(::stat((dir_ / "log").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
}

TEST_F(PrivateFileTest, NeverOpensThroughASymbolicLink) {
  { std::ofstream(dir_ / "target") << "kept"; }
  fs::create_symlink(dir_ / "target", dir_ / "to-target");
  // Its target does not exist, so an open that followed the link could create it.
  fs::create_symlink(dir_ / "nothing", dir_ / "dangling");
  for (const char* link : {"to-target", "dangling"}) {
    std::string error;
    EXPECT_FALSE(writeThrough(dir_ / link, "replaced", error)) << link;
    EXPECT_EQ(error, "it is a symbolic link") << link;
  }
  EXPECT_EQ(contents(dir_ / "target"), "kept");
  EXPECT_FALSE(fs::exists(dir_ / "nothing"));
}
#endif

}  // namespace
}  // namespace gpsdo::platform
