// SPDX-License-Identifier: BSD-3-Clause
#include "device/input_reports.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <iomanip>
#include <ostream>
#include <span>
#include <vector>

#include "tests/support/recording_hid.h"
#include "ui/model/controls.h"

namespace gpsdo::device {
namespace {

constexpr std::uint16_t kLength = 8;  // small reports keep the expected slices readable

class CollectingSink : public UbxByteSink {
 public:
  std::vector<std::uint8_t> bytes;
  std::function<void()> onFeed;
  int feeds = 0;
  void feedUbxBytes(std::span<const std::uint8_t> slice) override {
    bytes.insert(bytes.end(), slice.begin(), slice.end());
    ++feeds;
    if (onFeed) onFeed();
  }
};

class InputReportWalkTest : public ::testing::Test {
 protected:
  InputReportWalkTest() {
    state.inputReportLength = kLength;
    status.setCaption("before");
  }

  // Report i: ID, status, marker, then receiver bytes 10*i + j.
  void putReport(std::size_t i, std::uint8_t statusByte, std::uint8_t marker) {
    auto* r = state.inputReportBuffer.data() + i * kLength;
    r[0] = 0;
    r[1] = statusByte;
    r[2] = marker;
    for (std::size_t j = 3; j < kLength; ++j) r[j] = static_cast<std::uint8_t>(10 * i + j);
  }
  static std::vector<std::uint8_t> slice(std::size_t i) {
    std::vector<std::uint8_t> s;
    for (std::size_t j = 3; j < kLength; ++j) s.push_back(static_cast<std::uint8_t>(10 * i + j));
    return s;
  }

  ::gpsdo::testing::RecordingHid hid;
  DeviceLinkState state;
  ui::Label status{"Status"};
  CollectingSink sink;
  InputReports reports{hid, state};
};

TEST_F(InputReportWalkTest, ZeroBytesChangeNothing) {
  putReport(0, 0x05, 1);
  state.statusFlags = 0x42;
  reports.processInputReports(0, status, sink);
  EXPECT_EQ(status.caption(), "before");
  EXPECT_EQ(state.statusFlags, 0x42);
  EXPECT_TRUE(sink.bytes.empty());
}

TEST_F(InputReportWalkTest, ShortReadUpdatesStatusButFeedsNothing) {
  putReport(0, 0x05, 1);
  reports.processInputReports(kLength - 1, status, sink);
  EXPECT_EQ(state.statusFlags, 0x05);
  EXPECT_EQ(status.caption(), " GPS signal OK");
  EXPECT_TRUE(sink.bytes.empty());
}

TEST_F(InputReportWalkTest, FeedsMarkedReportsInOrderWithStatusFromTheFirst) {
  putReport(0, 0x05, 1);
  putReport(1, 0x00, 0);
  putReport(2, 0x04, 5);
  reports.processInputReports(3 * kLength, status, sink);

  auto expected = slice(0);
  const auto third = slice(2);
  expected.insert(expected.end(), third.begin(), third.end());
  EXPECT_EQ(sink.bytes, expected);
  EXPECT_EQ(sink.feeds, 2);  // one call per marked report
  EXPECT_EQ(state.statusFlags, 0x05);
  EXPECT_EQ(status.caption(), " GPS signal OK");
}

TEST_F(InputReportWalkTest, TrailingPartialReportIsIgnored) {
  for (std::size_t i = 0; i < 3; ++i) putReport(i, 0x05, 1);
  reports.processInputReports(2 * kLength + 5, status, sink);
  EXPECT_EQ(sink.bytes.size(), 2u * (kLength - 3));
}

TEST_F(InputReportWalkTest, ReportLengthBelowFourFeedsNothing) {
  state.inputReportBuffer.fill(1);
  for (std::uint16_t length : {0, 1, 2, 3}) {
    state.inputReportLength = length;
    state.inputReportBuffer[1] = 0x05;
    reports.processInputReports(100, status, sink);
    EXPECT_TRUE(sink.bytes.empty()) << "length " << length;
    EXPECT_EQ(status.caption(), " GPS signal OK");
    status.setCaption("before");
  }
}

TEST_F(InputReportWalkTest, ByteCountBeyondTheBufferIsClamped) {
  state.inputReportLength = 64;
  state.inputReportBuffer.fill(1);
  reports.processInputReports(50000, status, sink);
  EXPECT_EQ(sink.bytes.size(), (kInputReportBufferSize / 64) * 61);
}

// A handler run from the parser may reopen the link on another device.
TEST_F(InputReportWalkTest, WalkSurvivesAReopenInsideTheSink) {
  for (std::size_t i = 0; i < 3; ++i) putReport(i, 0x05, 1);
  sink.onFeed = [this] {
    state.hidHandle = 77;
    state.inputReportLength = 4;
  };
  reports.processInputReports(3 * kLength, status, sink);
  EXPECT_EQ(sink.bytes.size(), 3u * (kLength - 3));
  EXPECT_EQ(sink.bytes.back(), slice(2).back());
  EXPECT_EQ(hid.readCalls, 0);
}

struct StatusCase {
  std::uint8_t flags;
  const char* caption;
  bool opaque;
};
void PrintTo(const StatusCase& c, std::ostream* os) {
  *os << "0x" << std::hex << std::uppercase << std::setw(2) << std::setfill('0')
      << static_cast<int>(c.flags) << std::dec << std::nouppercase;
}

class StatusByteTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusByteTest, CaptionAndBackgroundFollowBitsTwoAndZero) {
  const auto& c = GetParam();
  ::gpsdo::testing::RecordingHid hid;
  DeviceLinkState state;
  state.inputReportLength = 64;
  state.inputReportBuffer[1] = c.flags;
  ui::Label status("Status");
  status.setOpaque(!c.opaque);
  CollectingSink sink;

  InputReports(hid, state).processInputReports(2, status, sink);

  EXPECT_EQ(state.statusFlags, c.flags);
  EXPECT_EQ(status.caption(), c.caption);
  EXPECT_EQ(status.opaque(), c.opaque);
}

INSTANTIATE_TEST_SUITE_P(Bytes, StatusByteTest,
                         ::testing::Values(StatusCase{0x05, " GPS signal OK", false},
                                           StatusCase{0x04, " No GPS signal", true},
                                           StatusCase{0x01, " GPS antenna shorted", true},
                                           StatusCase{0x00, " GPS antenna shorted", true},
                                           StatusCase{0xFB, " GPS antenna shorted", true}));

TEST(ReadInputReportsTest, AsksFor13000BytesAtTheStartOfTheBuffer) {
  ::gpsdo::testing::RecordingHid hid;
  DeviceLinkState state;
  state.hidHandle = 3;
  InputReports reports(hid, state);

  hid.readBytes = 640;
  std::size_t n = 0;
  EXPECT_TRUE(reports.readInputReports(n));
  EXPECT_EQ(n, 640u);
  EXPECT_EQ(hid.lastReadBuffer.data(), state.inputReportBuffer.data());
  EXPECT_EQ(hid.lastReadBuffer.size(), 13000u);

  hid.readOk = false;
  EXPECT_FALSE(reports.readInputReports(n));
}

// Sees each marked report's slice whole, before the sink gets its bytes.
class SliceObserver : public ReceiverByteObserver {
 public:
  explicit SliceObserver(const CollectingSink& sink) : sink_(sink) {}
  std::vector<std::vector<std::uint8_t>> slices;
  std::vector<std::size_t> fedBefore;
  void receiverBytes(std::span<const std::uint8_t> bytes) override {
    slices.emplace_back(bytes.begin(), bytes.end());
    fedBefore.push_back(sink_.bytes.size());
  }

 private:
  const CollectingSink& sink_;
};

TEST_F(InputReportWalkTest, ObserverGetsEachMarkedSliceInOrderBeforeTheParser) {
  SliceObserver observer(sink);
  reports.setReceiverObserver(&observer);
  putReport(0, 0x05, 1);
  putReport(1, 0x05, 0);
  putReport(2, 0x05, 5);
  reports.processInputReports(3 * kLength + 2, status, sink);
  EXPECT_EQ(observer.slices, (std::vector{slice(0), slice(2)}));
  EXPECT_EQ(observer.fedBefore, (std::vector<std::size_t>{0, kLength - 3}));
}

}  // namespace
}  // namespace gpsdo::device
