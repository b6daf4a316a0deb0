// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/input_records.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <numeric>
#include <optional>
#include <vector>

namespace gpsdo::platform {
namespace {

using Bytes = std::vector<std::uint8_t>;
using testing::ElementsAre;
using testing::ElementsAreArray;

// Feeds scripted device reports to readInputRecords and checks the records it packs into a
// caller's buffer. The tests queue reports in a QueuedReports, and readAll derives the record
// shape from a layout and buffer size, runs the read and returns the outcome cut to the reported
// count. The source keeps the reports not taken and the timeouts it was asked for, so the tests
// can also check when reading stops and how long it waits.
constexpr int kError = -1;

// Hands out queued reports one per read, as hidapi does; an empty queue is a
// timeout, a queued error a failed read.
class QueuedReports final : public ReportSource {
 public:
  void push(Bytes report) { queue_.push_back(std::move(report)); }
  void pushError() { queue_.push_back(std::nullopt); }

  int read(std::span<std::uint8_t> into, int timeoutMs) override {
    // Logged before the queue is looked at, so a read that ends in a timeout counts too: two
    // queued reports give three entries.
    timeouts.push_back(timeoutMs);
    if (queue_.empty()) return 0;
    // Copied out, since pop_front destroys the element.
    const std::optional<Bytes> next = queue_.front();
    queue_.pop_front();
    if (!next) return kError;
    const std::size_t count = std::min(into.size(), next->size());  // longer reports are cut
    std::copy_n(next->begin(), count, into.begin());
    return static_cast<int>(count);
  }

  std::size_t queued() const { return queue_.size(); }
  std::vector<int> timeouts;

 private:
  std::deque<std::optional<Bytes>> queue_;
};

ReportLayout unnumbered(std::uint16_t inputLength) {
  return {{inputLength, 0}, false};
}

struct Read {
  bool ok;
  std::size_t count;
  Bytes bytes;
};

Read readAll(QueuedReports& source, const ReportLayout* layout, std::size_t bufferSize) {
  // The 0xEE fill shows up wherever padding was not written as zero, and the 99 below shows a
  // count left unset.
  Bytes buffer(bufferSize, 0xEE);
  std::size_t count = 99;
  const bool ok = readInputRecords(source, inputRecordShape(layout, bufferSize), buffer, count);
  // A count beyond the buffer must not grow it with zeros that look like data.
  buffer.resize(std::min(count, buffer.size()));
  return {ok, count, buffer};
}

TEST(InputRecords, UnnumberedReportsGetTheirIdBackAndLieBackToBack) {
  QueuedReports source;
  source.push({1, 2, 3});
  source.push({4, 5, 6});
  const ReportLayout layout = unnumbered(4);
  const Read read = readAll(source, &layout, 100);
  EXPECT_TRUE(read.ok);
  EXPECT_THAT(read.bytes, ElementsAre(0, 1, 2, 3, 0, 4, 5, 6));
  // Only the first report is waited for.
  EXPECT_THAT(source.timeouts, ElementsAre(kFirstReportWaitMs, 0, 0));
}

TEST(InputRecords, NumberedReportsKeepTheirIdAndShortOnesArePadded) {
  QueuedReports source;
  source.push({7, 1, 2, 3});
  source.push({8, 9});
  const ReportLayout layout{{4, 0}, true};
  const Read read = readAll(source, &layout, 100);
  EXPECT_THAT(read.bytes, ElementsAre(7, 1, 2, 3, 8, 9, 0, 0));
}

TEST(InputRecords, StopsWhenTheNextRecordWouldNotFit) {
  QueuedReports source;
  for (std::uint8_t i = 0; i < 4; ++i) source.push({i, i, i});
  const ReportLayout layout = unnumbered(4);
  // Two records of 4 bytes fill 8 of the 11; the 3 left cannot hold a third.
  const Read read = readAll(source, &layout, 11);
  EXPECT_EQ(read.count, 8u);
  EXPECT_EQ(source.queued(), 2u) << "reports that do not fit stay queued for the next read";
}

TEST(InputRecords, TimeoutIsASuccessfulEmptyRead) {
  QueuedReports source;
  const ReportLayout layout = unnumbered(4);
  const Read read = readAll(source, &layout, 100);
  EXPECT_TRUE(read.ok);
  EXPECT_EQ(read.count, 0u);
}

TEST(InputRecords, ErrorFailsTheReadUnlessReportsWereTaken) {
  const ReportLayout layout = unnumbered(4);
  QueuedReports gone;
  gone.pushError();
  EXPECT_FALSE(readAll(gone, &layout, 100).ok);

  QueuedReports goneMidway;
  goneMidway.push({1, 2, 3});
  goneMidway.pushError();
  const Read read = readAll(goneMidway, &layout, 100);
  EXPECT_TRUE(read.ok);
  EXPECT_THAT(read.bytes, ElementsAre(0, 1, 2, 3));
}

TEST(InputRecords, UnknownLengthTakesOneReportAsItCame) {
  for (const std::uint16_t unusable : {0, 1}) {
    QueuedReports source;
    source.push({1, 2, 3, 4, 5});
    source.push({6});
    const ReportLayout layout = unnumbered(unusable);
    // Length 0 is passed as no layout at all, length 1 as a layout with room for the ID byte
    // alone; both yield the first report whole behind a zero ID and leave out {6}.
    const Read read = readAll(source, unusable == 0 ? nullptr : &layout, 100);
    EXPECT_TRUE(read.ok);
    EXPECT_THAT(read.bytes, ElementsAre(0, 1, 2, 3, 4, 5)) << "length " << unusable;
  }
}

TEST(InputRecords, FullSizeBufferTakesWholeRecordsOnly) {
  QueuedReports source;
  Bytes report(64);
  std::iota(report.begin(), report.end(), std::uint8_t{1});
  // 250 reports make 16250 bytes of records, so the count expected below needs kMaxInputReadBytes
  // / 65 to be no more than 250.
  for (int i = 0; i < 250; ++i) source.push(report);
  const ReportLayout layout = unnumbered(65);
  const Read read = readAll(source, &layout, kMaxInputReadBytes);
  EXPECT_EQ(read.count, (kMaxInputReadBytes / 65) * 65);
  EXPECT_THAT(Bytes(read.bytes.end() - 65, read.bytes.end()), testing::ElementsAreArray([&] {
                Bytes record{0};
                record.insert(record.end(), report.begin(), report.end());
                return record;
              }()));
}

}  // namespace
}  // namespace gpsdo::platform
