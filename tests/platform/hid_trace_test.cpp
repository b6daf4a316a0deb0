// SPDX-License-Identifier: BSD-3-Clause
#include "platform/trace/hid_trace.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <vector>

#include "platform/trace/hid_replay.h"

namespace gpsdo::platform {
namespace {

using testing::ElementsAre;

// Checks the text HidTrace writes for each backend call and that it hands results through
// unchanged. A HidTrace wraps FixedBackend, whose answers are constant, and writes to a file of
// the fixture's own; lines() reads that file back without timestamps for comparison. Other tests
// feed the file to HidReplay, or give HidTrace a path that cannot be opened or written, where the
// calls must still get through.
HidDeviceInfo record(const std::string& path, std::uint16_t vendor, std::uint16_t product,
                     std::uint16_t version, std::vector<char16_t> serial) {
  // An empty serial stands for one that is not known, which the trace writes as "serial none".
  HidDeviceInfo info{path, vendor, product, version, !serial.empty(), {}};
  for (std::size_t i = 0; i < serial.size(); ++i) {
    // Stores each UTF-16 unit low byte first: é, 0x00E9, becomes E9 00.
    info.serialNumber[2 * i] = static_cast<std::uint8_t>(serial[i] & 0xFF);
    info.serialNumber[2 * i + 1] = static_cast<std::uint8_t>(serial[i] >> 8);
  }
  return info;
}

// Answers every call with fixed values; `ok` switches all results at once.
class FixedBackend final : public HidBackend {
 public:
  bool ok = true;
  HidOpenFailure failure{true, "Permission denied"};

  std::vector<HidDeviceInfo> enumerate() override {
    // The first serial holds a quote, a backslash and a non-ASCII letter, each of which the trace
    // must escape; the second record has a space in its path and no serial.
    return {record("/dev/hidraw0", 0x1209, 0x7D50, 0x0108, {u'S', u'"', u'\\', 0x00E9, u'1'}),
            record("/dev/hid raw1", 0x046D, 0xC52B, 0x1211, {})};
  }
  HidHandle open(const std::string&, HidOpenMode) override { return ok ? 7 : kInvalidHidHandle; }
  HidOpenFailure lastOpenFailure() const override { return failure; }
  void close(HidHandle handle) override { closed.push_back(handle); }
  bool getString(HidHandle, HidStringKind, std::span<std::uint8_t> buffer) override {
    // The buffers are filled even when ok is false, so a test can tell whether a failed call's
    // bytes are passed on or written down.
    buffer[0] = 'S';
    return ok;
  }
  bool getReportLengths(HidHandle, HidReportLengths& lengths) override {
    lengths = {64, 65};
    return ok;
  }
  bool setFeature(HidHandle, std::span<const std::uint8_t>) override { return ok; }
  bool getFeature(HidHandle, std::span<std::uint8_t> report) override {
    // Needs a report of at least two bytes.
    report[1] = 0xAB;
    return ok;
  }
  bool readInput(HidHandle, std::span<std::uint8_t> buffer, std::size_t& bytesRead) override {
    buffer[0] = 0x00;
    buffer[1] = 0x05;
    bytesRead = 2;
    return ok;
  }

  // Handles in the order they were closed, to show that close() reaches the inner backend.
  std::vector<HidHandle> closed;
};

class HidTraceTest : public testing::Test {
 protected:
  // Also fine when the test never created the file: remove() then just returns false.
  void TearDown() override { std::filesystem::remove(path_); }

  // The lines written so far, each checked for and stripped of its timestamp.
  std::vector<std::string> lines() {
    static const std::regex kTimestamp(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )");
    std::ifstream in(path_);
    std::vector<std::string> result;
    for (std::string line; std::getline(in, line);) {
      // A line without a timestamp fails the test but is still returned, so the comparison shows
      // it too.
      EXPECT_TRUE(std::regex_search(line, kTimestamp)) << line;
      result.push_back(std::regex_replace(line, kTimestamp, ""));
    }
    return result;
  }

  // Unique, so that builds testing side by side do not share a file.
  const std::string path_ = (std::filesystem::temp_directory_path() /
                             ("hid_trace_test_" + std::to_string(std::random_device{}()) + ".txt"))
                                .string();
  FixedBackend inner_;
};

TEST_F(HidTraceTest, WritesEveryCallWithArgumentsResultAndBytes) {
  HidTrace trace(inner_, path_);
  ASSERT_TRUE(trace.tracing());
  trace.enumerate();
  trace.open("/dev/hidraw0", HidOpenMode::Overlapped);
  // The trace prints the whole buffer, so the three zero bytes after 'S' appear in the expected
  // line.
  std::array<std::uint8_t, 4> text{};
  trace.getString(7, HidStringKind::Manufacturer, text);
  HidReportLengths lengths;
  trace.getReportLengths(7, lengths);
  const std::array<std::uint8_t, 3> command = {0x00, 0x06, 0xFF};
  trace.setFeature(7, command);
  std::array<std::uint8_t, 3> settings{};
  trace.getFeature(7, settings);
  // Eight bytes are offered but the backend reports two, so the line shows [8] for the request and
  // just 00 05 for the result.
  std::array<std::uint8_t, 8> input{};
  std::size_t count = 0;
  trace.readInput(7, input, count);
  trace.close(7);

  // The trace is still open here, so each line must have reached the file by the time its call
  // returned.
  EXPECT_THAT(
      lines(),
      ElementsAre(R"(enumerate -> 2 "/dev/hidraw0" vendor 0x1209 product 0x7D50 version 0x0108)"
                  R"( serial "S\"\\\u00E91" "/dev/hid raw1" vendor 0x046D product 0xC52B)"
                  R"( version 0x1211 serial none)",
                  R"(open "/dev/hidraw0" Overlapped -> 7)",
                  "getString 7 Manufacturer [4] -> ok 53 00 00 00",
                  "getReportLengths 7 -> ok input 64 feature 65", "setFeature 7 [3] 00 06 FF -> ok",
                  "getFeature 7 [3] -> ok 00 AB 00", "readInput 7 [8] -> ok 2: 00 05", "close 7"));
}

TEST_F(HidTraceTest, NotesAreCommentLinesThatAReplaySkips) {
  {
    HidTrace trace(inner_, path_);
    trace.close(3);
    trace.note("ubx-server 127.0.0.1:5000 connected");
  }
  // The block above has ended the trace, so the file is complete; its first line is the close, its
  // second the note.
  std::ifstream in(path_);
  std::string call, note;
  std::getline(in, call);
  std::getline(in, note);
  EXPECT_TRUE(std::regex_match(
      note,
      std::regex(
          R"(# \d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z ubx-server 127\.0\.0\.1:5000 connected)")))
      << note;
  // A second stream, because the first has already read past both lines.
  std::ifstream again(path_);
  HidReplay replay;
  std::string error;
  ASSERT_TRUE(replay.load(again, error)) << error;
  EXPECT_EQ(replay.nextCall(), "close");
  replay.close(3);
  // Empty means no calls are left: the note was not taken for one.
  EXPECT_EQ(replay.nextCall(), "");
}

TEST_F(HidTraceTest, FailuresCarryNoValues) {
  // The fake still fills in lengths and bytes, so a trace that printed them on failure would show
  // here.
  inner_.ok = false;
  HidTrace trace(inner_, path_);
  HidReportLengths lengths;
  trace.getReportLengths(kInvalidHidHandle, lengths);
  // The size offered belongs to the request, so [8] appears even though the read fails.
  std::array<std::uint8_t, 8> input{};
  std::size_t count = 0;
  trace.readInput(kInvalidHidHandle, input, count);
  EXPECT_THAT(lines(), ElementsAre("getReportLengths -1 -> failed", "readInput -1 [8] -> failed"));
}

TEST_F(HidTraceTest, AFailedOpenSaysWhyInOneLine) {
  inner_.ok = false;
  HidTrace trace(inner_, path_);
  trace.open("/dev/hidraw9", HidOpenMode::Synchronous);
  // The text now holds quotes, a newline and a tab, and access is no longer denied, so the line
  // must say failed instead of denied.
  inner_.failure = {false, "Failed to open \"x\":\n\tgone"};
  trace.open("/dev/odd\npath", HidOpenMode::Synchronous);
  // Line breaks in the path and in the reason become \x0A, which keeps one call on one line as a
  // replay needs.
  EXPECT_THAT(lines(),
              ElementsAre(R"(open "/dev/hidraw9" Synchronous -> -1 denied "Permission denied")",
                          R"(open "/dev/odd\x0Apath" Synchronous -> -1 failed )"
                          R"("Failed to open \"x\":\x0A\x09gone")"));
}

TEST_F(HidTraceTest, PassesEverythingOnUnchangedEvenWithoutAFile) {
  // Both rounds matter: failures, too, must come back as the inner backend gave them.
  for (const bool ok : {true, false}) {
    inner_.ok = ok;
    // path_ itself does not exist, so a file three levels below it cannot be opened.
    HidTrace trace(inner_, (std::filesystem::path(path_) / "no" / "such" / "dir").string());
    EXPECT_FALSE(trace.tracing());
    const std::vector<HidDeviceInfo> records = trace.enumerate();
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].path, "/dev/hidraw0");
    EXPECT_EQ(records[0].productId, 0x7D50);
    EXPECT_EQ(records[0].serialNumber, inner_.enumerate()[0].serialNumber);
    EXPECT_EQ(trace.open("p", HidOpenMode::Synchronous),
              inner_.open("p", HidOpenMode::Synchronous));
    EXPECT_TRUE(trace.lastOpenFailure().accessDenied);
    EXPECT_EQ(trace.lastOpenFailure().text, "Permission denied");
    std::array<std::uint8_t, 3> settings{};
    EXPECT_EQ(trace.getFeature(7, settings), ok);
    // Holds in the failing round as well: the caller's buffer goes straight to the inner backend's
    // answer.
    EXPECT_EQ(settings[1], 0xAB);
    std::array<std::uint8_t, 8> input{};
    std::size_t count = 0;
    EXPECT_EQ(trace.readInput(7, input, count), ok);
    EXPECT_EQ(count, 2u);
    trace.close(3);
    EXPECT_EQ(inner_.closed.back(), 3);
  }
}

TEST_F(HidTraceTest, AFailedWriteIsReportedOnceAndTracingStops) {
  // /dev/full can be opened, but writes to it fail with ENOSPC, so the failure comes only after
  // tracing has begun.
  if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
  HidTrace trace(inner_, "/dev/full");
  ASSERT_TRUE(trace.tracing());
  std::vector<std::string> reports;
  // Set before the first call, since that call's line may already be the one that fails.
  trace.onWriteFailure = [&reports](const std::string& reason) { reports.push_back(reason); };
  EXPECT_EQ(trace.enumerate().size(), 2u);
  EXPECT_EQ(trace.open("p", HidOpenMode::Synchronous), 7);
  std::array<std::uint8_t, 3> settings{};
  EXPECT_TRUE(trace.getFeature(7, settings));
  EXPECT_EQ(settings[1], 0xAB);
  EXPECT_TRUE(trace.writeFailed());
  // Three calls were made after the handler was set, but only one report came, and each call still
  // returned the device's answer.
  EXPECT_EQ(reports.size(), 1u);
}

}  // namespace
}  // namespace gpsdo::platform
