// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The device's queue of input reports: [report ID 0][status][marker][L-3
// receiver bytes]. Receiver bytes go out only in whole reports; the rest waits
// for the next bytes, so a frame may span reports and reads. Like the host's
// report buffer, the queue is bounded: when it is full the oldest reports go.
// Its layout is independent of src/device on purpose, like the commands.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gpsdo::sim {

inline constexpr std::size_t kReportIdOffset = 0;
inline constexpr std::size_t kStatusOffset = 1;
inline constexpr std::size_t kMarkerOffset = 2;
inline constexpr std::size_t kReceiverDataOffset = 3;
inline constexpr std::uint8_t kMarkerNoData = 0;
inline constexpr std::uint8_t kMarkerData = 1;
inline constexpr std::size_t kMaxQueuedBytes = 1 << 20;

class ReportQueue {
 public:
  explicit ReportQueue(std::size_t reportLength);

  std::size_t reportLength() const { return reportLength_; }
  // Takes receiver bytes and queues every report they fill; returns how many.
  std::size_t pushReceiverBytes(std::span<const std::uint8_t> bytes, std::uint8_t status);
  // Queues what is left over, padded with zeros, which a UBX reader drops.
  void flushPadded(std::uint8_t status);
  void pushStatusOnly(std::uint8_t status);

  std::size_t take(std::uint8_t* buffer, std::size_t maxBytes);
  std::size_t queuedBytes() const { return reports_.size() - head_; }
  void clear();

 private:
  std::size_t slice() const;
  void pushReport(std::uint8_t status, std::uint8_t marker, const std::uint8_t* data);
  void dropOldestIfFull();

  std::size_t reportLength_;
  std::vector<std::uint8_t> pending_;  // receiver bytes not yet in a whole report
  std::vector<std::uint8_t> reports_;  // whole reports back to back, from head_
  std::size_t head_ = 0;
};

}  // namespace gpsdo::sim
