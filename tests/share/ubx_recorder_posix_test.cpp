// SPDX-License-Identifier: BSD-3-Clause
// Permission bits and symbolic links as POSIX systems have them.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "share/ubx_recorder.h"

namespace gpsdo::share {
namespace {

using Bytes = std::vector<std::uint8_t>;
namespace fs = std::filesystem;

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
    recorder.receiverBytes(Bytes{0xB5, 0x62});
    recorder.receiverBytes(Bytes{0x01});
  }
  struct stat status {};
  ASSERT_EQ(::stat(file.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0600u);
  UbxRecorder again;
  std::string error;
  ASSERT_TRUE(again.open(file.string(), error)) << error;
  again.receiverBytes(Bytes{0x07});
  EXPECT_EQ(contents(file), (Bytes{0xB5, 0x62, 0x01, 0x07}));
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

TEST(UbxRecorder, AFailedWriteStopsTheRecordingAndSaysSoOnce) {
  UbxRecorder recorder;
  std::string error;
  ASSERT_TRUE(recorder.open("/dev/full", error)) << error;
  std::vector<std::string> reasons;
  recorder.onWriteFailure = [&](const std::string& reason) { reasons.push_back(reason); };
  recorder.receiverBytes(Bytes{0xB5, 0x62});
  recorder.receiverBytes(Bytes{0xB5, 0x62});
  EXPECT_FALSE(recorder.recording());
  ASSERT_EQ(reasons.size(), 1u);
  EXPECT_EQ(reasons[0], "recording to /dev/full stopped: No space left on device");
}

}  // namespace
}  // namespace gpsdo::share
