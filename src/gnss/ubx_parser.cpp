// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/ubx_parser.h"

#include <algorithm>
#include <cstring>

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

// Never a class or an ID: the frame is abandoned there.
constexpr std::uint8_t kAbandonByte = 0xFF;
constexpr int kByteShift = 8;
constexpr unsigned kByteMask = 0xFF;

}  // namespace

UbxParser::UbxParser(NavigationMessageHandler& handler)
    : handler_(handler), payload_(std::make_unique<std::array<std::uint8_t, kUbxPayloadSize>>()) {}

void UbxParser::reset() {
  ubxState_ = kHuntSync1;
}

void UbxParser::beginRead(std::uint32_t connection) {
  if (connection != connection_) reset();
  connection_ = connection;
  frameOldBytes_ = bytesTaken();
}

std::size_t UbxParser::bytesTaken() const {
  const auto length = static_cast<std::size_t>(ubxLength_);
  switch (ubxState_) {
    case kHuntSync1:
      return 0;
    case kPayload:
      return kUbxHeaderLength + static_cast<std::size_t>(ubxCount_);
    case kChecksumA:
      return kUbxHeaderLength + length;
    case kChecksumB:
      return kUbxHeaderLength + length + 1;
    default:  // the header: one byte per state
      return ubxState_;
  }
}

void UbxParser::startFrame(const std::uint8_t* at) {
  frameStart_ = at;
  frameOldBytes_ = 0;
  if (rescanning_) {
    const auto index = static_cast<std::size_t>(at - rescan_.data());
    if (rescanOldBytes_ > index) frameOldBytes_ = rescanOldBytes_ - index;
  }
  frameLate_ = frameOldBytes_ > 0;
}

void UbxParser::feedUbxByte(std::uint8_t byte) {
  feedUbxBytes({&byte, 1});
}

void UbxParser::feedUbxBytes(std::span<const std::uint8_t> bytes) {
  const std::uint8_t* p = bytes.data();
  const std::uint8_t* const end = p + bytes.size();
  while ((p = frame(p, end)) != end) {
    searchFailedFrameAgain(*p);
    ++p;
  }
}

void UbxParser::searchFailedFrameAgain(std::uint8_t failedByte) {
  std::size_t n = 0;
  // The sync pair cannot start a frame again; every byte after it can.
  if (ubxState_ > kClass) rescan_[n++] = ubxClass_;
  if (ubxState_ > kId) rescan_[n++] = ubxId_;
  if (ubxState_ > kLengthLow) rescan_[n++] = static_cast<std::uint8_t>(ubxLength_ & kByteMask);
  if (ubxState_ > kLengthHigh) {
    rescan_[n++] = static_cast<std::uint8_t>(ubxLength_ >> kByteShift);
    std::memcpy(&rescan_[n], payload_->data(), static_cast<std::size_t>(ubxLength_));
    n += static_cast<std::size_t>(ubxLength_);
  }
  if (ubxState_ > kChecksumA) rescan_[n++] = checksum_.a();
  rescan_[n++] = failedByte;

  // rescan_[i] is the byte i + 2 of the failed frame; the failed byte is of this read.
  // The sync pair is what a search again leaves out.
  rescanOldBytes_ = frameOldBytes_ > kUbxSyncLength ? frameOldBytes_ - kUbxSyncLength : 0;
  // A frame that fails in here began in here: search again after its start.
  const std::uint8_t* p = rescan_.data();
  const std::uint8_t* const end = p + n;
  ubxState_ = kHuntSync1;
  rescanning_ = true;
  while ((p = frame(p, end)) != end) {
    ubxState_ = kHuntSync1;
    p = frameStart_ + 1;
  }
  rescanning_ = false;
}

const std::uint8_t* UbxParser::frame(const std::uint8_t* p, const std::uint8_t* end) {
  while (p != end) {
    if (ubxState_ == kPayload) {
      p = takePayload(p, end);
    } else if (ubxState_ == kHuntSync1) {
      const void* sync = std::memchr(p, kUbxSync1, static_cast<std::size_t>(end - p));
      if (sync == nullptr) return end;
      startFrame(static_cast<const std::uint8_t*>(sync));
      ubxState_ = kSync2;
      p = frameStart_ + 1;
    } else {
      if (!takeFrameByte(p)) return p;
      ++p;
    }
  }
  return end;
}

// Nearly every byte of the stream is payload: copied and summed a run at a time.
const std::uint8_t* UbxParser::takePayload(const std::uint8_t* p, const std::uint8_t* end) {
  const auto run =
      std::min(static_cast<std::size_t>(end - p), static_cast<std::size_t>(ubxLength_ - ubxCount_));
  std::memcpy(payload_->data() + ubxCount_, p, run);
  checksum_.add({p, run});
  ubxCount_ = static_cast<std::int16_t>(ubxCount_ + static_cast<std::int16_t>(run));
  if (ubxCount_ == ubxLength_) ubxState_ = kChecksumA;
  return p + run;
}

bool UbxParser::takeFrameByte(const std::uint8_t* at) {
  const std::uint8_t byte = *at;
  switch (ubxState_) {
    case kSync2:
      if (byte == kUbxSync2) {
        checksum_ = {};
        ubxState_ = kClass;
      } else if (byte == kUbxSync1) {
        startFrame(at);  // the hunt goes on from here
      } else {
        ubxState_ = kHuntSync1;
      }
      return true;
    case kClass:
      if (byte == kAbandonByte) return false;
      checksum_.add(byte);
      ubxClass_ = byte;
      ubxState_ = kId;
      return true;
    case kId:
      if (byte == kAbandonByte) return false;
      checksum_.add(byte);
      ubxId_ = byte;
      ubxState_ = kLengthLow;
      return true;
    case kLengthLow:
      checksum_.add(byte);
      ubxLength_ = byte;
      ubxState_ = kLengthHigh;
      return true;
    case kLengthHigh: {
      const std::size_t length = ubxDeclaredLength(static_cast<std::uint8_t>(ubxLength_), byte);
      if (length > kUbxLongestPayload) return false;
      checksum_.add(byte);
      ubxLength_ = static_cast<std::int16_t>(length);
      ubxCount_ = 0;
      ubxState_ = ubxLength_ == 0 ? kChecksumA : kPayload;
      return true;
    }
    case kChecksumA:
      if (byte != checksum_.a()) return false;
      ubxState_ = kChecksumB;
      return true;
    default:  // kChecksumB
      if (byte != checksum_.b()) return false;
      handleUbxMessage();
      ubxState_ = kHuntSync1;
      return true;
  }
}

void UbxParser::handleUbxMessage() {
  if (ubxClass_ != kUbxClassNav) return;
  const std::uint8_t* data = payload_->data();
  switch (ubxId_) {
    case kUbxIdNavPvt:
      if (frameLate_) {
        handler_.decodeLateNavPvt(data);
      } else {
        handler_.decodeNavPvt(data);
      }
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
