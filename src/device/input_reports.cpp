// SPDX-License-Identifier: BSD-3-Clause
#include "device/input_reports.h"

#include <algorithm>
#include <span>

#include "ui/model/controls.h"

namespace gpsdo::device {
namespace {

constexpr std::uint8_t kAntennaOkBit = 0x04;
constexpr std::uint8_t kSignalOkBit = 0x01;

}  // namespace

StatusDisplay statusDisplayFor(std::uint8_t statusFlags) {
  if ((statusFlags & kAntennaOkBit) == 0) return {" GPS antenna shorted", true};
  if ((statusFlags & kSignalOkBit) != 0) return {" GPS signal OK", false};
  return {" No GPS signal", true};
}

InputReports::InputReports(platform::HidBackend& hid, DeviceLinkState& state)
    : hid_(hid), state_(state) {}

bool InputReports::readInputReports(std::size_t& bytesRead) {
  bytesRead = 0;
  const std::span<std::uint8_t> buffer(state_.inputReportBuffer.data(),
                                       platform::kMaxInputReadBytes);
  const bool ok = hid_.readInput(state_.hidHandle, buffer, bytesRead);
  bytesRead = std::min(bytesRead, buffer.size());
  return ok;
}

void InputReports::processInputReports(std::size_t bytesRead, ui::Label& status,
                                       UbxByteSink& sink) {
  if (bytesRead == 0) return;
  const auto& buffer = state_.inputReportBuffer;
  state_.statusFlags = buffer[kStatusOffset];
  const StatusDisplay display = statusDisplayFor(state_.statusFlags);
  status.setCaption(display.caption);
  status.setOpaque(display.opaque);

  // Taken once: a handler run from the sink may reopen the link, but the walk
  // stays on the bytes of this read. Once another connection is open they are
  // passed on as received, but no longer parsed.
  const std::size_t length = state_.inputReportLength;
  const std::uint32_t connection = state_.connection;
  if (length < kReceiverDataOffset) return;
  sink.beginRead(connection);
  const std::size_t reports = std::min(bytesRead, buffer.size()) / length;
  for (std::size_t start = 0; start < reports * length; start += length) {
    if (buffer[start + kReceiverMarkerOffset] == 0) continue;
    const std::span<const std::uint8_t> bytes = receiverBytes(start, length);
    if (observer_) observer_->receiverBytes(bytes);
    if (state_.connection == connection) sink.feedUbxBytes(bytes);
  }
}

std::span<const std::uint8_t> InputReports::receiverBytes(std::size_t start,
                                                          std::size_t length) const {
  return std::span<const std::uint8_t>(state_.inputReportBuffer)
      .subspan(start + kReceiverDataOffset, length - kReceiverDataOffset);
}

}  // namespace gpsdo::device
