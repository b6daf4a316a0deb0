// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Reading the device's input reports and walking them: the status byte to the
// Status label, each report's receiver bytes to the UBX byte sink in one call.

#include <cstddef>
#include <cstdint>
#include <span>

#include "device/device_link.h"
#include "device/receiver_bytes.h"

namespace gpsdo::ui {
class Label;
}

namespace gpsdo::device {

inline constexpr std::size_t kStatusOffset = 1;
inline constexpr std::size_t kReceiverMarkerOffset = 2;
inline constexpr std::size_t kReceiverDataOffset = 3;

// Where the receiver's bytes go, in stream order: one call per input report,
// with the bytes still in the input buffer.
class UbxByteSink {
 public:
  virtual ~UbxByteSink() = default;
  // Before the bytes of each read; connection counts the opens of the link.
  virtual void beginRead(std::uint32_t /*connection*/) {}
  virtual void feedUbxBytes(std::span<const std::uint8_t> bytes) = 0;
};

class InputReports {
 public:
  InputReports(platform::HidBackend& hid, DeviceLinkState& state);

  // One read on hidHandle into inputReportBuffer, asking for 13000 bytes.
  bool readInputReports(std::size_t& bytesRead);

  // n > 0 bytes: status from the first report, then every whole report with a
  // non-zero marker hands its bytes 3 to L-1 to the sink. An input report
  // length below 3 never walks.
  void processInputReports(std::size_t bytesRead, ui::Label& status, UbxByteSink& sink);

  // Also shows each report's receiver bytes to observer (null: nobody).
  void setReceiverObserver(ReceiverByteObserver* observer) { observer_ = observer; }

 private:
  // Bytes 3 to L-1 of the report starting at start.
  std::span<const std::uint8_t> receiverBytes(std::size_t start, std::size_t length) const;

  platform::HidBackend& hid_;
  DeviceLinkState& state_;
  ReceiverByteObserver* observer_ = nullptr;
};

// The status caption and whether the Status label is opaque, from a status byte.
struct StatusDisplay {
  const char* caption;
  bool opaque;
};
StatusDisplay statusDisplayFor(std::uint8_t statusFlags);

}  // namespace gpsdo::device
