#pragma once
// The UBX frame parser of the receiver stream, and its dispatch of the three
// navigation messages to their decoders.

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "device/input_reports.h"

namespace gpsdo::gnss {

inline constexpr std::size_t kUbxPayloadSize = 64001;
inline constexpr std::uint8_t kUbxSync1 = 0xB5;
inline constexpr std::uint8_t kUbxSync2 = 0x62;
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
};

class UbxParser final : public device::UbxByteSink {
 public:
  explicit UbxParser(NavigationMessageHandler& handler);

  // Back to state 0, hunting for the first sync character.
  void reset();
  void feedUbxBytes(std::span<const std::uint8_t> bytes) override;
  void feedUbxByte(std::uint8_t byte);

  int state() const { return ubxState_; }
  std::uint8_t ubxClass() const { return ubxClass_; }
  std::uint8_t ubxId() const { return ubxId_; }
  std::int16_t ubxLength() const { return ubxLength_; }
  // Payload of the last frame, at indices 0 to kUbxPayloadSize - 1.
  const std::uint8_t* payload() const { return payload_->data(); }

 private:
  // Every state but the payload's.
  void feedFrameByte(std::uint8_t byte);
  void updateUbxChecksum(std::uint8_t byte);
  void handleUbxMessage();

  NavigationMessageHandler& handler_;
  std::unique_ptr<std::array<std::uint8_t, kUbxPayloadSize>> payload_;  // allocated once
  std::uint16_t ubxState_ = 0;
  std::uint8_t ubxClass_ = 0;
  std::uint8_t ubxId_ = 0;
  std::int16_t ubxLength_ = 0;
  std::int16_t ubxCount_ = 0;
  // Checksum bytes (0 to 255) held in whole words: the payload path updates
  // them for every byte, and a word reloads faster than a byte merged into one.
  unsigned ubxCkA_ = 0;
  unsigned ubxCkB_ = 0;
};

}  // namespace gpsdo::gnss
