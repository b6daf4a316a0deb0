// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The UBX frame parser of the receiver stream, and its dispatch of the three
// navigation messages to their decoders.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "device/input_reports.h"
#include "gnss/ubx_frame.h"

namespace gpsdo::gnss {

inline constexpr std::size_t kUbxPayloadSize = 64001;
// The longest message we decode, a NAV-SAT with 255 satellite blocks; a frame
// that declares more is abandoned.
inline constexpr std::size_t kUbxLongestPayload = 8 + 12 * 255;
inline constexpr std::uint8_t kUbxClassNav = 0x01;
inline constexpr std::uint8_t kUbxIdNavPvt = 0x07;
inline constexpr std::uint8_t kUbxIdNavClock = 0x22;
inline constexpr std::uint8_t kUbxIdNavSat = 0x35;
inline constexpr std::uint8_t kUbxClassCfg = 0x06;
inline constexpr std::uint8_t kUbxIdCfgMsg = 0x01;

// Receives the complete, checksum-correct frames of class NAV that we use.
class NavigationMessageHandler {
 public:
  virtual ~NavigationMessageHandler() = default;
  virtual void decodeNavPvt(const std::uint8_t* payload) = 0;
  virtual void decodeNavClock(const std::uint8_t* payload) = 0;
  virtual void updateNavSat(const std::uint8_t* payload) = 0;
  // A NAV-PVT found again in the bytes of a failed frame that came before the
  // current read: news from the past. By default like any other.
  virtual void decodeLateNavPvt(const std::uint8_t* payload) { decodeNavPvt(payload); }
};

class UbxParser final : public device::UbxByteSink {
 public:
  explicit UbxParser(NavigationMessageHandler& handler);

  // Back to state 0, hunting for the first sync character.
  void reset();
  // A read of a new connection drops the frame in progress: the bytes of one
  // device never make a frame with another's, nor are searched again.
  void beginRead(std::uint32_t connection) override;
  void feedUbxBytes(std::span<const std::uint8_t> bytes) override;
  void feedUbxByte(std::uint8_t byte);

  int state() const { return ubxState_; }
  std::uint8_t ubxClass() const { return ubxClass_; }
  std::uint8_t ubxId() const { return ubxId_; }
  std::int16_t ubxLength() const { return ubxLength_; }
  // Payload of the last frame, at indices 0 to kUbxPayloadSize - 1.
  const std::uint8_t* payload() const { return payload_->data(); }

 private:
  // Frames [p, end) and returns end, or the byte at which a frame failed
  // (the state then still says where it failed).
  const std::uint8_t* frame(const std::uint8_t* p, const std::uint8_t* end);
  const std::uint8_t* takePayload(const std::uint8_t* p, const std::uint8_t* end);
  // Every state but the hunt and the payload's; false when the frame fails.
  bool takeFrameByte(const std::uint8_t* at);
  void handleUbxMessage();
  // A frame failed at the byte failedByte: its bytes after the first sync
  // character are searched again, from the fields and the payload buffer.
  void searchFailedFrameAgain(std::uint8_t failedByte);
  // A frame begins at its first sync character.
  void startFrame(const std::uint8_t* at);
  // Bytes of the frame in progress taken so far, its sync characters included.
  std::size_t bytesTaken() const;

  NavigationMessageHandler& handler_;
  std::unique_ptr<std::array<std::uint8_t, kUbxPayloadSize>> payload_;  // allocated once
  std::uint16_t ubxState_ = 0;
  std::uint8_t ubxClass_ = 0;
  std::uint8_t ubxId_ = 0;
  std::int16_t ubxLength_ = 0;
  std::int16_t ubxCount_ = 0;
  UbxChecksum checksum_;
  // The first sync character of the frame in progress, when it lies in rescan_.
  const std::uint8_t* frameStart_ = nullptr;
  // Of the frame in progress, how many bytes came before the current read;
  // and whether its search again found it in bytes of an earlier read.
  std::size_t frameOldBytes_ = 0;
  bool frameLate_ = false;
  std::uint32_t connection_ = 0;
  // While rescan_ is searched: its bytes before this index came before the current read.
  bool rescanning_ = false;
  std::size_t rescanOldBytes_ = 0;
  // A failed frame's bytes after its sync pair: class, ID, length, payload,
  // CK_A and the byte that failed it.
  std::array<std::uint8_t, 4 + kUbxLongestPayload + 2> rescan_{};
};

}  // namespace gpsdo::gnss
