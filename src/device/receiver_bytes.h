// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// An observer of the receiver's raw byte stream, for passing it on unchanged
// (to network clients, to a file). Absent unless an option asks for it.

#include <cstdint>
#include <span>

namespace gpsdo::device {

class ReceiverByteObserver {
 public:
  virtual ~ReceiverByteObserver() = default;
  // The receiver bytes of one input report, in stream order, before the
  // parser sees them. The span lives only for the call.
  virtual void receiverBytes(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace gpsdo::device
