// SPDX-License-Identifier: BSD-3-Clause
#include "platform/trace/hid_replay.h"

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "platform/trace/hid_trace.h"

namespace gpsdo::platform {
namespace {

// Lines as HidTrace writes them, after a header, a blank line, and one line
// ending in CR LF.
const std::vector<std::string> kCalls = {
    R"(enumerate -> 2 "/dev/hid\"raw0" vendor 0x1234 product 0x5678 version 0x0108)"
    R"( serial "S\"\\\u00E91" "/dev/hidraw1" vendor 0x046D product 0xC52B version 0x1211)"
    R"( serial none)",
    R"(open "/dev/hid\"raw0" Overlapped -> 7)",
    R"(open "/dev/a -> b" Synchronous -> 8)",
    R"(open "/dev/hidraw1" Synchronous -> -1 denied "Permission\x0A denied")",
    "getString 7 Manufacturer [4] -> ok 53 00 00 00",
    "getReportLengths 7 -> ok input 64 feature 65",
    "setFeature 7 [3] 00 06 FF -> ok",
    "getFeature 7 [3] -> ok 00 AB 00",
    "readInput 7 [8] -> ok 2: 00 05",
    "readInput 7 [8] -> failed",
    "close 7",
};

std::string traceText(const std::vector<std::string>& calls) {
  std::string text = "# Written for this test\n\n";
  for (std::size_t i = 0; i < calls.size(); ++i) {
    // The second call gets the CR LF ending, which the replay must strip before it compares or
    // parses the line.
    text += "2024-03-05T14:07:09.200Z " + calls[i] + (i == 1 ? "\r\n" : "\n");
  }
  return text;
}

// A failed ASSERT here leaves only this helper; the calling test is marked as failed but runs on.
void load(HidReplay& replay, const std::string& text) {
  std::istringstream in(text);
  std::string error;
  ASSERT_TRUE(replay.load(in, error)) << error;
}

// Makes the fixture's calls in order.
void callAll(HidBackend& hid) {
  // The requests from here on must match kCalls in order, handles and buffer sizes, since the
  // replay compares each one with its next line.
  const std::vector<HidDeviceInfo> records = hid.enumerate();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].path, "/dev/hid\"raw0");
  EXPECT_EQ(records[0].vendorId, 0x1234);
  EXPECT_EQ(records[0].releaseNumber, 0x0108);
  ASSERT_TRUE(records[0].serialNumberKnown);
  // Serial numbers are UTF-16, low byte first: é is the fourth character, so its low byte 0xE9 is
  // at index 2 * 3 = 6.
  EXPECT_EQ(records[0].serialNumber[6], 0xE9);
  // Five characters fill bytes 0 to 9, so the terminator begins at byte 10.
  EXPECT_EQ(records[0].serialNumber[10], 0);
  EXPECT_FALSE(records[1].serialNumberKnown);
  EXPECT_EQ(hid.open("/dev/hid\"raw0", HidOpenMode::Overlapped), 7);
  EXPECT_EQ(hid.open("/dev/a -> b", HidOpenMode::Synchronous), 8);
  EXPECT_EQ(hid.open("/dev/hidraw1", HidOpenMode::Synchronous), kInvalidHidHandle);
  // The reason comes from the result part of the failed open's line: the word denied sets the
  // flag, and the quoted text is unescaped, \x0A becoming a newline.
  EXPECT_TRUE(hid.lastOpenFailure().accessDenied);
  EXPECT_EQ(hid.lastOpenFailure().text, "Permission\n denied");
  // The size is part of the request: four bytes here because the line says [4].
  std::array<std::uint8_t, 4> text{};
  EXPECT_TRUE(hid.getString(7, HidStringKind::Manufacturer, text));
  EXPECT_EQ(text[0], 'S');
  HidReportLengths lengths;
  EXPECT_TRUE(hid.getReportLengths(7, lengths));
  EXPECT_EQ(lengths.feature, 65);
  const std::array<std::uint8_t, 3> command = {0x00, 0x06, 0xFF};
  EXPECT_TRUE(hid.setFeature(7, command));
  std::array<std::uint8_t, 3> settings{};
  EXPECT_TRUE(hid.getFeature(7, settings));
  EXPECT_EQ(settings[1], 0xAB);
  std::array<std::uint8_t, 8> input{};
  std::size_t count = 0;
  EXPECT_TRUE(hid.readInput(7, input, count));
  EXPECT_EQ(count, 2u);
  EXPECT_EQ(input[1], 0x05);
  // The same request as before gets the next line's answer, a failure, so answers go by position
  // and not by request.
  EXPECT_FALSE(hid.readInput(7, input, count));
  hid.close(7);
}

TEST(HidReplayTest, AnswersEachRequestWithItsLineAndTracesTheSameLinesAgain) {
  HidReplay replay;
  load(replay, traceText(kCalls));
  const std::string path = (std::filesystem::temp_directory_path() /
                            ("hid_replay_test_" + std::to_string(std::random_device{}()) + ".txt"))
                               .string();
  {
    // The trace passes each call to the replay and writes it down with its answer, so one run
    // tests both the parsing and the formatting.
    HidTrace trace(replay, path);
    callAll(trace);
  }
  EXPECT_FALSE(replay.stopped()) << replay.stopReason();
  EXPECT_EQ(replay.remaining(), 0u);
  std::vector<std::string> again;
  {  // closed before the removal, which Windows refuses for an open file
    std::ifstream in(path);
    // Cuts the timestamp, which ends at the first space; the rest must equal the fixture's text.
    for (std::string line; std::getline(in, line);)
      again.push_back(line.substr(line.find(' ') + 1));
  }
  std::filesystem::remove(path);
  // Holds only if no detail is lost on the way from text to values and back, including escapes,
  // hex padding and byte counts.
  EXPECT_EQ(again, kCalls);
}

TEST(HidReplayTest, StopsAtTheFirstRequestThatDiffersAndFailsFromThenOn) {
  HidReplay replay;
  load(replay, traceText(kCalls));
  std::vector<std::string> reasons;
  replay.setStopHandler([&](const std::string& reason) { reasons.push_back(reason); });
  EXPECT_EQ(replay.nextCall(), "enumerate");
  replay.enumerate();
  EXPECT_EQ(replay.open("/dev/hid\"raw0", HidOpenMode::Synchronous), kInvalidHidHandle);
  ASSERT_TRUE(replay.stopped());
  EXPECT_EQ(replay.stopReason(), R"(line 4: expected `open "/dev/hid\"raw0" Overlapped`, )"
                                 R"(came `open "/dev/hid\"raw0" Synchronous`)");
  EXPECT_TRUE(replay.enumerate().empty());
  EXPECT_EQ(replay.open("/dev/hid\"raw0", HidOpenMode::Overlapped), kInvalidHidHandle);
  std::array<std::uint8_t, 3> settings{};
  EXPECT_FALSE(replay.getFeature(7, settings));
  // Three more requests failed after the stop, yet the handler ran once, with the same text that
  // stopReason() keeps.
  EXPECT_EQ(reasons, std::vector<std::string>{replay.stopReason()});
  // Only enumerate was used up; the line that did not match still counts, which leaves 10 of 11.
  EXPECT_EQ(replay.remaining(), kCalls.size() - 1);
}

TEST(HidReplayTest, StopsWhenAskedPastTheLastLine) {
  HidReplay replay;
  load(replay, traceText({"close 7"}));
  replay.close(7);
  // Using up the last line is a normal end; only a further request stops the replay.
  EXPECT_FALSE(replay.stopped());
  std::array<std::uint8_t, 8> input{};
  std::size_t count = 0;
  EXPECT_FALSE(replay.readInput(7, input, count));
  EXPECT_EQ(replay.stopReason(), "the trace ended at line 3, then came `readInput 7 [8]`");
}

// How many polls found nothing depends on the pace of the run, not on the device.
TEST(HidReplayTest, IdlePollsNeedNotComeAsOftenAsInTheTrace) {
  HidReplay replay;
  load(replay,
       traceText({"readInput 7 [8] -> ok 0:", "readInput 7 [8] -> ok 0:",
                  "getFeature 7 [3] -> ok 00 AB 00", "readInput 7 [8] -> ok 2: 00 05", "close 7"}));
  std::array<std::uint8_t, 8> input{};
  std::array<std::uint8_t, 3> settings{};
  // A value no answer gives, so the checks below show that count was really set.
  std::size_t count = 99;
  ASSERT_TRUE(replay.getFeature(7, settings));  // two idle reads passed over
  EXPECT_EQ(settings[1], 0xAB);
  ASSERT_TRUE(replay.readInput(7, input, count));
  EXPECT_EQ(count, 2u);
  // The next line is now close 7, yet the read is answered with zero bytes and the line stays in
  // place for the call that follows.
  ASSERT_TRUE(replay.readInput(7, input, count));  // one idle read more than the trace
  EXPECT_EQ(count, 0u);
  replay.close(7);
  EXPECT_FALSE(replay.stopped()) << replay.stopReason();
  // Idle reads that were passed over count as used, so nothing remains.
  EXPECT_EQ(replay.remaining(), 0u);
}

TEST(HidReplayTest, AReadThatCarriedBytesCannotBePassedOver) {
  HidReplay replay;
  load(replay, traceText({"readInput 7 [8] -> ok 2: 00 05", "close 7"}));
  std::array<std::uint8_t, 3> settings{};
  // Skipping this read would lose two bytes the device sent, so the replay stops instead.
  EXPECT_FALSE(replay.getFeature(7, settings));
  EXPECT_EQ(replay.stopReason(), "line 3: expected `readInput 7 [8]`, came `getFeature 7 [3]`");
}

TEST(HidReplayTest, TraceTextInAMessageIsCutAndEscaped) {
  HidReplay replay;
  // The request part matches, so the replay gets as far as the result, a run of 100000 digits with
  // a control character at its end.
  load(replay, traceText({"setFeature 7 [1] 00 -> " + std::string(100000, '7') + '\x01'}));
  std::array<std::uint8_t, 1> report{};
  replay.setFeature(7, report);
  // The reason must stay short however long the trace line is.
  EXPECT_LT(replay.stopReason().size(), 120u) << replay.stopReason();
  EXPECT_EQ(replay.stopReason().find('\x01'), std::string::npos);
}

TEST(HidReplayTest, AResultThatCannotBeReadStopsTheReplay) {
  struct Case {
    const char* line;
    std::function<void(HidReplay&)> call;
  };
  // Three bytes, to match the [3] in the lines below; the setFeature case passes only the first
  // byte, for its [1].
  std::array<std::uint8_t, 3> buffer{};
  std::size_t count = 0;
  HidReportLengths lengths;
  // Each call matches the request on its line, so only the result can be at fault: two bytes where
  // three were asked for, four for a buffer of three, a missing colon or feature length, an
  // unknown word, one record where two are announced, an escape in a serial number that is not
  // accepted, and a denied open without its text.
  const Case cases[] = {
      {"getFeature 7 [3] -> ok 00 AB", [&](HidReplay& r) { r.getFeature(7, buffer); }},
      {"readInput 7 [3] -> ok 4: 00 01 02 03",
       [&](HidReplay& r) { r.readInput(7, buffer, count); }},
      {"readInput 7 [3] -> ok 1 00", [&](HidReplay& r) { r.readInput(7, buffer, count); }},
      {"getReportLengths 7 -> ok input 64", [&](HidReplay& r) { r.getReportLengths(7, lengths); }},
      {"setFeature 7 [1] 00 -> maybe",
       [&](HidReplay& r) { r.setFeature(7, std::span(buffer).first(1)); }},
      {R"(enumerate -> 2 "a" vendor 0x1 product 0x2 version 0x3 serial none)",
       [](HidReplay& r) { EXPECT_TRUE(r.enumerate().empty()); }},
      {R"(enumerate -> 1 "a" vendor 0x1 product 0x2 version 0x3 serial "\x41")",
       [](HidReplay& r) { r.enumerate(); }},
      {R"(open "p" Synchronous -> -1 denied)",
       [](HidReplay& r) { r.open("p", HidOpenMode::Synchronous); }},
  };
  // Each case needs a new replay, because a stopped one answers nothing more.
  for (const Case& c : cases) {
    HidReplay replay;
    load(replay, traceText({c.line}));
    c.call(replay);
    EXPECT_TRUE(replay.stopReason().starts_with("line 3: cannot read the result"))
        << c.line << ": " << replay.stopReason();
  }
}

TEST(HidReplayTest, ALineWithoutACallIsRefusedWhenLoading) {
  HidReplay replay;
  std::istringstream in("2024-03-05T14:07:09.200Z close 7\n2024-03-05T14:07:09.201Z\n");
  std::string error;
  EXPECT_FALSE(replay.load(in, error));
  EXPECT_EQ(error, "line 2 is not a traced call: 2024-03-05T14:07:09.201Z");
  EXPECT_FALSE(replay.loadFile("/nonexistent/trace.txt", error));
  // rfind with position 0 tests for a prefix, which leaves the system's own wording open.
  EXPECT_EQ(error.rfind("cannot read the trace /nonexistent/trace.txt", 0), 0u) << error;
#if !defined(_WIN32)  // mingw's streams need not leave errno behind
  EXPECT_EQ(error,
            std::string("cannot read the trace /nonexistent/trace.txt: ") + std::strerror(ENOENT));
#endif
}

}  // namespace
}  // namespace gpsdo::platform
