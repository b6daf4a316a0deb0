// SPDX-License-Identifier: BSD-3-Clause
// Saving and reading under names outside every ANSI code page, replacing a
// file the user has set up (its security descriptor and attributes), and a
// crashed run's leftover temporary files.
// windows.h first: aclapi.h and sddl.h need its types.
// clang-format off
#include <windows.h>
#include <aclapi.h>
#include <sddl.h>
// clang-format on
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "platform/file_save.h"
#include "platform/private_file.h"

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
  // The file's access list, as SDDL writes it.
  static std::string dacl(const fs::path& path) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    PACL list = nullptr;
    if (GetNamedSecurityInfoW(path.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr,
                              nullptr, &list, nullptr, &descriptor) != ERROR_SUCCESS) {
      return "unreadable";
    }
    LPSTR text = nullptr;
    std::string result = "unconvertible";
    if (ConvertSecurityDescriptorToStringSecurityDescriptorA(
            descriptor, SDDL_REVISION_1, DACL_SECURITY_INFORMATION, &text, nullptr)) {
      result = text;
      LocalFree(text);
    }
    LocalFree(descriptor);
    return result;
  }
  static bool setDacl(const fs::path& path, const char* sddl) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(sddl, SDDL_REVISION_1, &descriptor,
                                                              nullptr)) {
      return false;
    }
    const bool set = SetFileSecurityW(path.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    return set;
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

// ReplaceFileW: the new file takes the old one's place with what the user
// set on it, where a rename would give it the folder's defaults.
TEST_F(FileSaveTest, AReplacedFileKeepsItsAccessListAndAttributes) {
  const fs::path file = dir / "settings.json";
  std::ofstream(file) << "old";
  // Administrators may do anything, everyone read it; nothing inherited.
  ASSERT_TRUE(setDacl(file, "D:P(A;;FA;;;BA)(A;;FR;;;WD)"));
  const std::string before = dacl(file);
  ASSERT_TRUE(SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_HIDDEN));
  std::string error;
  ASSERT_TRUE(saveFile(utf8(file), "new", error)) << error;
  EXPECT_EQ(contents(file), "new");
  EXPECT_EQ(dacl(file), before);
  EXPECT_NE(GetFileAttributesW(file.c_str()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  EXPECT_EQ(entries(), 1u);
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
