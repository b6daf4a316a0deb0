// SPDX-License-Identifier: BSD-3-Clause
#include "sim/report_queue.h"

#include <algorithm>
#include <cstring>

namespace gpsdo::sim {

// Cuts a stream of receiver bytes into reports of one fixed length and hands them out oldest
// first. Bytes wait in pending_ until they fill a report's data part, then move to reports_.
// Reading advances head_ instead of erasing the front each time. Both head_ and the size of
// reports_ stay multiples of the report length.
ReportQueue::ReportQueue(std::size_t reportLength) : reportLength_(reportLength) {}

std::size_t ReportQueue::slice() const {
  return reportLength_ > kReceiverDataOffset ? reportLength_ - kReceiverDataOffset : 0;
}

void ReportQueue::dropOldestIfFull() {
  // Whole reports only, and at least one: 60-byte reports give 17476 * 60 = 1048560. pushReport
  // has already turned away length 0, which would divide by zero here.
  const std::size_t limit =
      std::max(reportLength_, kMaxQueuedBytes / reportLength_ * reportLength_);
  if (queuedBytes() >= limit) {
    head_ += reportLength_;
  }
  // Compact once the taken part outweighs the rest, so the buffer stays bounded.
  if (head_ > 0 && head_ >= reports_.size() - head_) {
    reports_.erase(reports_.begin(), reports_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
}

void ReportQueue::pushReport(std::uint8_t status, std::uint8_t marker, const std::uint8_t* data) {
  if (reportLength_ == 0) {
    return;
  }
  dropOldestIfFull();
  const std::size_t start = reports_.size();
  reports_.resize(start + reportLength_, 0);
  std::uint8_t* report = reports_.data() + start;
  report[kReportIdOffset] = 0;
  if (reportLength_ > kStatusOffset) {
    report[kStatusOffset] = status;
  }
  if (reportLength_ > kMarkerOffset) {
    report[kMarkerOffset] = marker;
  }
  if (data != nullptr) {
    std::memcpy(report + kReceiverDataOffset, data, slice());
  }
}

std::size_t ReportQueue::pushReceiverBytes(std::span<const std::uint8_t> bytes,
                                           std::uint8_t status) {
  const std::size_t size = slice();
  if (size == 0) {
    return 0;  // such a report has no room for receiver bytes
  }
  pending_.insert(pending_.end(), bytes.begin(), bytes.end());
  std::size_t offset = 0;
  std::size_t count = 0;
  // With 64-byte reports a slice is 61 bytes: 150 pending bytes make two reports and 28 stay
  // behind.
  for (; pending_.size() - offset >= size; offset += size, ++count) {
    pushReport(status, kMarkerData, pending_.data() + offset);
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(offset));
  return count;
}

void ReportQueue::flushPadded(std::uint8_t status) {
  if (pending_.empty()) {
    return;
  }
  // Less than one slice is pending here, so resizing adds zeros and never cuts bytes off.
  pending_.resize(slice(), 0);
  pushReport(status, kMarkerData, pending_.data());
  pending_.clear();
}

void ReportQueue::pushStatusOnly(std::uint8_t status) {
  pushReport(status, kMarkerNoData, nullptr);
}

std::size_t ReportQueue::take(std::uint8_t* buffer, std::size_t maxBytes) {
  if (reportLength_ == 0) {
    return 0;
  }
  // Rounded down to whole reports: a 200-byte buffer takes at most three of 64 bytes.
  const std::size_t bytes = std::min(queuedBytes(), maxBytes / reportLength_ * reportLength_);
  if (bytes > 0) {
    std::memcpy(buffer, reports_.data() + head_, bytes);
    head_ += bytes;
  }
  if (head_ == reports_.size()) {
    reports_.clear();
    head_ = 0;
  }
  return bytes;
}

void ReportQueue::clear() {
  pending_.clear();
  reports_.clear();
  head_ = 0;
}

}  // namespace gpsdo::sim
