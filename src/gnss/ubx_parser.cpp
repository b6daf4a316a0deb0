#include "gnss/ubx_parser.h"

namespace gpsdo::gnss {
namespace {

// Frame states, by what the next byte is expected to be.
enum State : std::uint16_t {
  kHuntSync1 = 0,
  kSync2 = 1,
  kClass = 2,
  kId = 3,
  kLengthLow = 4,
  kLengthHigh = 5,
  kPayload = 6,
  kChecksumA = 7,
  kChecksumB = 8,
};

// Never a class, an ID or a high length byte: the frame is abandoned there.
constexpr std::uint8_t kAbandonByte = 0xFF;
// A high length byte from here on gives a length outside the signed 16-bit count.
constexpr std::uint8_t kFirstOutOfRangeHighByte = 0x80;
constexpr int kByteShift = 8;
constexpr unsigned kByteMask = 0xFF;

}  // namespace

UbxParser::UbxParser(NavigationMessageHandler& handler)
    : handler_(handler), payload_(std::make_unique<std::array<std::uint8_t, kUbxPayloadSize>>()) {}

void UbxParser::reset() {
  ubxState_ = kHuntSync1;
}

void UbxParser::updateUbxChecksum(std::uint8_t byte) {
  ubxCkA_ = (ubxCkA_ + byte) & kByteMask;
  ubxCkB_ = (ubxCkB_ + ubxCkA_) & kByteMask;
}

void UbxParser::feedUbxBytes(std::span<const std::uint8_t> bytes) {
  for (std::uint8_t b : bytes) feedUbxByte(b);
}

// The payload state takes nearly every byte of the stream: its own short path,
// with the buffer written last so that no member needs reloading after it.
void UbxParser::feedUbxByte(std::uint8_t byte) {
  if (ubxState_ != kPayload) [[unlikely]] {
    feedFrameByte(byte);
    return;
  }
  const unsigned ckA = (ubxCkA_ + byte) & kByteMask;
  const std::int16_t count = ubxCount_;
  std::uint8_t* payload = payload_->data();
  ubxCkA_ = ckA;
  ubxCkB_ = (ubxCkB_ + ckA) & kByteMask;
  ubxCount_ = static_cast<std::int16_t>(count + 1);
  if (ubxCount_ == ubxLength_) ubxState_ = kChecksumA;
  payload[static_cast<std::size_t>(count)] = byte;
}

void UbxParser::feedFrameByte(std::uint8_t byte) {
  switch (ubxState_) {
    case kHuntSync1:
      if (byte == kUbxSync1) ubxState_ = kSync2;
      return;
    case kSync2:
      if (byte == kUbxSync2) {
        ubxCkA_ = 0;
        ubxCkB_ = 0;
        ubxState_ = kClass;
      } else {
        ubxState_ = kHuntSync1;
      }
      return;
    case kClass:
      if (byte == kAbandonByte) {
        ubxState_ = kHuntSync1;
        return;
      }
      updateUbxChecksum(byte);
      ubxClass_ = byte;
      ubxState_ = kId;
      return;
    case kId:
      if (byte == kAbandonByte) {
        ubxState_ = kHuntSync1;
        return;
      }
      updateUbxChecksum(byte);
      ubxId_ = byte;
      ubxState_ = kLengthLow;
      return;
    case kLengthLow:
      updateUbxChecksum(byte);
      ubxLength_ = byte;
      ubxState_ = kLengthHigh;
      return;
    case kLengthHigh:
      if (byte >= kFirstOutOfRangeHighByte) {  // 0xFF included
        ubxState_ = kHuntSync1;
        return;
      }
      updateUbxChecksum(byte);
      ubxLength_ = static_cast<std::int16_t>((byte << kByteShift) | ubxLength_);
      ubxCount_ = 0;
      ubxState_ = ubxLength_ == 0 ? kChecksumA : kPayload;
      return;
    case kChecksumA:
      ubxState_ = byte == ubxCkA_ ? kChecksumB : kHuntSync1;
      return;
    case kChecksumB:
      if (byte == ubxCkB_) handleUbxMessage();
      ubxState_ = kHuntSync1;
      return;
  }
}

void UbxParser::handleUbxMessage() {
  if (ubxClass_ != kUbxClassNav) return;
  const std::uint8_t* data = payload_->data();
  switch (ubxId_) {
    case kUbxIdNavPvt:
      handler_.decodeNavPvt(data);
      break;
    case kUbxIdNavClock:
      handler_.decodeNavClock(data);
      break;
    case kUbxIdNavSat:
      handler_.updateNavSat(data);
      break;
    default:
      break;
  }
}

}  // namespace gpsdo::gnss
