// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Lays the input reports of one read into the caller's buffer as records of
// the input report length, each beginning with its report ID byte, the way
// Windows' ReadFile delivers them.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/hid/report_lengths.h"

namespace gpsdo::platform {

// The wait for the first report; what else is queued is taken without waiting.
inline constexpr int kFirstReportWaitMs = 10;

struct InputRecordShape {
  std::size_t length = 0;  // bytes per record, report ID included
  bool padded = false;     // false: the length is unknown, one report is taken as it came
  bool numbered = false;   // reports arrive with their report ID byte
};

// layout is null when the device's report lengths could not be read.
InputRecordShape inputRecordShape(const ReportLayout* layout, std::size_t bufferSize);

// One report per call, as hidapi's hid_read_timeout gives it: the byte count,
// 0 when none came within the timeout, negative on error.
class ReportSource {
 public:
  virtual int read(std::span<std::uint8_t> into, int timeoutMs) = 0;

 protected:
  ~ReportSource() = default;
};

// A failure after some reports were taken still delivers them: the next read
// reports the loss.
bool readInputRecords(ReportSource& source, const InputRecordShape& shape,
                      std::span<std::uint8_t> buffer, std::size_t& bytesRead);

}  // namespace gpsdo::platform
