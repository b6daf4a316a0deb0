// SPDX-License-Identifier: BSD-3-Clause
// Saving and reading under names outside every ANSI code page, and a
// crashed run's leftover temporary files. (Wine 8's ReplaceFileW carries
// neither the access list nor the attributes over, so that is not tested.)
#include <gtest/gtest.h>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/files/private_file.h"
#include "platform/files/whole_file.h"

namespace gpsdo::platform {
namespace {

namespace fs = std::filesystem;

// José, then Greek and Japanese: no ANSI code page holds them all.
constexpr char kFolder[] = "Jos\xC3\xA9-\xCE\xA9-\xE6\x97\xA5\xE6\x9C\xAC";

class FileSaveTest : public ::testing::Test {
 protected:
  FileSaveTest() { fs::create_directories(dir); }
  ~FileSaveTest() override { fs::remove_all(dir.parent_path()); }

  static std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  static std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
  }
  std::size_t entries() const {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), {}));
  }

  // Unique, so that builds testing side by side do not share it.
  const fs::path dir = fs::temp_directory_path() /
                       ("file_save_test_" + std::to_string(std::random_device{}())) /
                       fs::path(std::u8string(reinterpret_cast<const char8_t*>(kFolder)));
};

// The manifest of the programs (and of these tests): the narrow calls take UTF-8.
TEST(CodePage, IsUtf8) {
  EXPECT_EQ(GetACP(), static_cast<UINT>(CP_UTF8));
}

TEST_F(FileSaveTest, NamesOutsideTheAnsiCodePage) {
  const fs::path file = dir / "r\xC3\xA9glages.json";
  std::string error;
  ASSERT_TRUE(saveFile(utf8(file), "first", error)) << error;
  ASSERT_TRUE(saveFile(utf8(file), "second", error)) << error;
  EXPECT_EQ(contents(file), "second");
  std::string read;
  ASSERT_TRUE(readFileUpTo(utf8(file), 100, read, error)) << error;
  EXPECT_EQ(read, "second");
  std::FILE* trace = openPrivateFile(utf8(dir / "trace.txt"), error);
  ASSERT_NE(trace, nullptr) << error;
  std::fputs("traced", trace);
  std::fclose(trace);
  EXPECT_EQ(contents(dir / "trace.txt"), "traced");
  EXPECT_EQ(entries(), 2u);  // no temporary file left behind
}

TEST_F(FileSaveTest, LeftoverTemporaryFilesAreNeitherTouchedNorInTheWay) {
  const fs::path file = dir / "settings.json";
  const std::string stem = "settings.json.tmp-" + std::to_string(GetCurrentProcessId()) + "-";
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::ofstream(dir / (stem + std::to_string(attempt))) << "leftover";
  }
  for (const char* content : {"new", "newer"}) {  // a new file, then a replaced one
    std::string error;
    ASSERT_TRUE(saveFile(utf8(file), content, error)) << error;
    EXPECT_EQ(contents(file), content);
  }
  for (int attempt = 0; attempt < 3; ++attempt) {
    EXPECT_EQ(contents(dir / (stem + std::to_string(attempt))), "leftover");
  }
  EXPECT_EQ(entries(), 4u);
}

}  // namespace
}  // namespace gpsdo::platform
