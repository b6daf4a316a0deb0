// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/input_records.h"

#include <algorithm>

namespace gpsdo::platform {
namespace {

constexpr std::size_t kReportIdSize = 1;
constexpr std::uint8_t kUnnumberedReportId = 0;
// A record must hold the report ID and at least one byte of data.
constexpr std::size_t kMinRecordLength = kReportIdSize + 1;

// The bytes placed in record: 0 when nothing came, negative on error.
long placeRecord(ReportSource& source, const InputRecordShape& shape,
                 std::span<std::uint8_t> record, int timeoutMs) {
  const std::size_t idBytes = shape.numbered ? 0 : kReportIdSize;
  const int received = source.read(record.subspan(idBytes), timeoutMs);
  if (received <= 0) return received;
  // hidraw strips report ID 0, so put it back
  if (!shape.numbered) record[0] = kUnnumberedReportId;
  const std::size_t used = std::min(idBytes + static_cast<std::size_t>(received), record.size());
  if (!shape.padded) return static_cast<long>(used);
  std::fill(record.begin() + static_cast<std::ptrdiff_t>(used), record.end(), 0);
  return static_cast<long>(record.size());
}

}  // namespace

InputRecordShape inputRecordShape(const ReportLayout* layout, std::size_t bufferSize) {
  if (layout == nullptr || layout->lengths.input < kMinRecordLength) return {bufferSize, false};
  return {std::min<std::size_t>(layout->lengths.input, bufferSize), true, layout->usesReportIds};
}

bool readInputRecords(ReportSource& source, const InputRecordShape& shape,
                      std::span<std::uint8_t> buffer, std::size_t& bytesRead) {
  bytesRead = 0;
  int timeoutMs = kFirstReportWaitMs;
  while (shape.length >= kMinRecordLength && buffer.size() - bytesRead >= shape.length) {
    const long placed =
        placeRecord(source, shape, buffer.subspan(bytesRead, shape.length), timeoutMs);
    if (placed < 0) return bytesRead > 0;
    if (placed == 0) break;
    bytesRead += static_cast<std::size_t>(placed);
    if (!shape.padded) break;
    timeoutMs = 0;
  }
  return true;
}

}  // namespace gpsdo::platform
