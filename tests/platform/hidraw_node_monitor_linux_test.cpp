// SPDX-License-Identifier: BSD-3-Clause
// Real inotify on a folder of this test's own that stands for /dev.

#include "platform/hid/hidraw_node_monitor_linux.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/hid/hid_enumeration_cache.h"

namespace gpsdo::platform {
namespace {

namespace fs = std::filesystem;

// Tests how HidrawNodeMonitor reports changes in a folder, and how HidEnumerationCache uses it to
// avoid listing devices again. Each test gets an empty folder, creates, renames or removes files
// in it, and then asks mayHaveChanged(). For the cache, FolderBackend lists the folder's files and
// counts the calls that reach it. The first question always answers yes, so tests ask once before
// they look for real changes.
class HidrawNodeMonitorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() /
          ("hidraw-monitor-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
           "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an interrupted run may have left, since the same name can come up again.
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
};

void make(const fs::path& file) {
  // The temporary stream closes at the end of the statement, so the events of creating and writing
  // are all there before the monitor is asked.
  std::ofstream(file).put('x');
}

// One action on the folder and the answer expected from the next question.
struct Step {
  const char* what;
  std::function<void(const fs::path& dir)> action;
  bool changed;
};

TEST_F(HidrawNodeMonitorTest, SeesHidrawNodesComeGoAndChangePermissionsAndNothingElse) {
  // The steps build on each other: hidraw0 is created, loses permissions, becomes hidraw1 and is
  // removed. "asked again" shows that an answer uses up the events behind it, and the ttyUSB0
  // steps that other names do not count.
  const Step steps[] = {
      {"nothing happened", [](const fs::path&) {}, false},
      {"a node created", [](const fs::path& d) { make(d / "hidraw0"); }, true},
      {"asked again", [](const fs::path&) {}, false},
      {"another kind of node", [](const fs::path& d) { make(d / "ttyUSB0"); }, false},
      {"its permissions changed (udev's rule applied)",
       [](const fs::path& d) { fs::permissions(d / "hidraw0", fs::perms::owner_read); }, true},
      {"a node renamed", [](const fs::path& d) { fs::rename(d / "hidraw0", d / "hidraw1"); }, true},
      {"a node removed", [](const fs::path& d) { fs::remove(d / "hidraw1"); }, true},
      {"one came and went between two calls",
       [](const fs::path& d) {
         make(d / "hidraw2");
         fs::remove(d / "hidraw2");
       },
       true},
      {"another kind removed", [](const fs::path& d) { fs::remove(d / "ttyUSB0"); }, false},
  };
  HidrawNodeMonitor monitor(dir.string());
  ASSERT_TRUE(monitor.watching());
  EXPECT_TRUE(monitor.mayHaveChanged()) << "the first call";
  for (const Step& step : steps) {
    step.action(dir);
    // Asked exactly once per step, so that no event carries over into the next one.
    EXPECT_EQ(monitor.mayHaveChanged(), step.changed) << step.what;
  }
}

TEST_F(HidrawNodeMonitorTest, WithoutAWatchEveryCallIsAChange) {
  // The folder does not exist, so no watch can be set, and the monitor answers yes each time
  // rather than miss a change.
  HidrawNodeMonitor missing((dir / "absent").string());
  EXPECT_FALSE(missing.watching());
  EXPECT_TRUE(missing.mayHaveChanged());
  EXPECT_TRUE(missing.mayHaveChanged());

  HidrawNodeMonitor removed(dir.string());
  // Uses up the yes of the first call, so the next one can only come from the folder's removal.
  EXPECT_TRUE(removed.mayHaveChanged());
  fs::remove_all(dir);
  EXPECT_TRUE(removed.mayHaveChanged());
  // The watch went with its folder; from here on the monitor behaves like the one that never had a
  // watch.
  EXPECT_FALSE(removed.watching());
  EXPECT_TRUE(removed.mayHaveChanged());
}

// Lists one interface per file in the folder, as the kernel lists its
// nodes; every open is refused.
class FolderBackend final : public HidBackend {
 public:
  explicit FolderBackend(fs::path dir) : dir_(std::move(dir)) {}
  std::vector<HidDeviceInfo> enumerate() override {
    // Counts the listings that get past the cache.
    ++enumerations;
    std::vector<HidDeviceInfo> records;
    for (const auto& entry : fs::directory_iterator(dir_)) {
      // Only the path is given; the other fields keep their defaults.
      records.push_back(HidDeviceInfo{entry.path().string()});
    }
    return records;
  }
  HidHandle open(const std::string&, HidOpenMode) override {
    ++opens;
    return kInvalidHidHandle;
  }
  HidOpenFailure lastOpenFailure() const override { return {true, "Permission denied"}; }
  void close(HidHandle) override {}
  bool getString(HidHandle, HidStringKind, std::span<std::uint8_t>) override { return false; }
  bool getReportLengths(HidHandle, HidReportLengths&) override { return false; }
  bool setFeature(HidHandle, std::span<const std::uint8_t>) override { return false; }
  bool getFeature(HidHandle, std::span<std::uint8_t>) override { return false; }
  bool readInput(HidHandle, std::span<std::uint8_t>, std::size_t&) override { return false; }

  int enumerations = 0;
  int opens = 0;

 private:
  fs::path dir_;
};

TEST_F(HidrawNodeMonitorTest, TheCacheEnumeratesOnlyAfterAChangeAndANewNodeIsListedAtOnce) {
  auto folder = std::make_unique<FolderBackend>(dir);
  // Taken before the backend moves into the cache, which owns it from then on; valid as long as
  // the cache lives.
  FolderBackend& inner = *folder;
  HidEnumerationCache cache(std::move(folder), std::make_unique<HidrawNodeMonitor>(dir.string()));

  EXPECT_TRUE(cache.enumerate().empty());
  for (int tick = 0; tick < 10; ++tick) {
    EXPECT_TRUE(cache.enumerate().empty());
    // A refused device is asked again every time.
    EXPECT_EQ(cache.open("/dev/hidraw9", HidOpenMode::Synchronous), kInvalidHidHandle);
  }
  // The first call listed the folder; the ten in the loop were answered from the cache.
  EXPECT_EQ(inner.enumerations, 1);
  // Opens are not cached, so a device whose permissions are granted later can be opened without a
  // new listing.
  EXPECT_EQ(inner.opens, 10);

  make(dir / "hidraw3");
  const auto listed = cache.enumerate();
  ASSERT_EQ(listed.size(), 1u);
  EXPECT_EQ(listed.front().path, (dir / "hidraw3").string());
  EXPECT_EQ(cache.enumerate().size(), 1u);
  // The new node caused one more listing, and the call after it was again answered from the cache.
  EXPECT_EQ(inner.enumerations, 2);
}

}  // namespace
}  // namespace gpsdo::platform
