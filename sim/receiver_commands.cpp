// SPDX-License-Identifier: BSD-3-Clause
#include "sim/receiver_commands.h"

#include <array>
#include <cstring>

#include "sim/device_commands.h"
#include "sim/ubx_frame.h"

namespace gpsdo::sim {
namespace {

// CFG-MSG: a poll names the message; the short set gives the rate of the port
// the message came in on (port 0, the device's); the long set one rate per port.
constexpr std::size_t kCfgMsgPollSize = 2;
constexpr std::size_t kCfgMsgCurrentPortSize = 3;

constexpr std::size_t kVersionFieldSize = 30;
constexpr std::size_t kHardwareFieldSize = 10;
constexpr std::size_t kExtensionCount = std::size(kSimulatedExtensions);
constexpr std::size_t kMonVerSize =
    kVersionFieldSize + kHardwareFieldSize + kExtensionCount * kVersionFieldSize;

void putText(std::uint8_t* field, std::size_t size, const char* text) {
  std::memcpy(field, text, std::min(size - 1, std::strlen(text)));
}

void appendMonVer(std::vector<std::uint8_t>& replies) {
  std::array<std::uint8_t, kMonVerSize> payload{};
  putText(payload.data(), kVersionFieldSize, kSimulatedSoftwareVersion);
  putText(payload.data() + kVersionFieldSize, kHardwareFieldSize, kSimulatedHardwareVersion);
  std::uint8_t* extension = payload.data() + kVersionFieldSize + kHardwareFieldSize;
  for (const char* text : kSimulatedExtensions) {
    putText(extension, kVersionFieldSize, text);
    extension += kVersionFieldSize;
  }
  appendUbxFrame(replies, kClassMon, kIdMonVer, payload);
}

// Applies or answers CFG-MSG; a length that is none of its forms is ignored.
void receiveCfgMsg(std::span<const std::uint8_t> payload, MessageRates& rates,
                   std::vector<std::uint8_t>& replies) {
  if (payload.size() != kCfgMsgPollSize && payload.size() != kCfgMsgCurrentPortSize &&
      payload.size() != kCfgMsgPayloadSize) {
    return;
  }
  const std::pair<std::uint8_t, std::uint8_t> message{payload[0], payload[1]};
  if (payload.size() == kCfgMsgPollSize) {
    const auto found = rates.find(message);
    const std::array<std::uint8_t, kCfgMsgPayloadSize> answer{
        payload[0], payload[1], found == rates.end() ? std::uint8_t{0} : found->second};
    appendUbxFrame(replies, kClassCfg, kIdCfgMsg, answer);
  } else {
    rates[message] = payload[kCfgMsgRateOnPort0];
  }
}

}  // namespace

void receiveUbx(std::uint8_t messageClass, std::uint8_t messageId,
                std::span<const std::uint8_t> payload, MessageRates& rates,
                std::vector<std::uint8_t>& replies) {
  if (messageClass == kClassMon && messageId == kIdMonVer && payload.empty()) {
    appendMonVer(replies);
    return;
  }
  if (messageClass == kClassCfg && messageId == kIdCfgMsg) receiveCfgMsg(payload, rates, replies);
}

}  // namespace gpsdo::sim
