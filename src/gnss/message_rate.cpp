// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/message_rate.h"

#include <array>

#include "gnss/ubx_parser.h"

namespace gpsdo::gnss {
namespace {

constexpr std::uint8_t kEarlyFirmwareRate = 1;
constexpr std::uint8_t kRegularRate = 10;
constexpr std::size_t kCfgMsgPayloadSize = 8;

}  // namespace

UbxPassResult passUbxMessage(device::FeatureProtocol& protocol,
                             const device::DeviceLinkState& state, std::uint8_t messageClass,
                             std::uint8_t messageId, std::span<const std::uint8_t> payload) {
  if (!state.deviceFound || !state.settingsLoaded) return UbxPassResult::NotReady;
  if (!protocol.passUbxFits(payload.size())) return UbxPassResult::TooLong;
  return protocol.passUbx(messageClass, messageId, payload) ? UbxPassResult::Sent
                                                            : UbxPassResult::SendFailed;
}

void setMessageRate(device::FeatureProtocol& protocol, const device::DeviceLinkState& state,
                    std::uint8_t messageClass, std::uint8_t messageId, std::uint8_t rate) {
  // Rate on port 0; ports 1 to 5 off.
  const std::array<std::uint8_t, kCfgMsgPayloadSize> payload{messageClass, messageId, rate};
  passUbxMessage(protocol, state, kUbxClassCfg, kUbxIdCfgMsg, payload);
}

std::uint8_t subscriptionRate(const device::DeviceLinkState& state) {
  return state.earlyFirmware() ? kEarlyFirmwareRate : kRegularRate;
}

void subscribeNavigationMessages(device::FeatureProtocol& protocol,
                                 const device::DeviceLinkState& state, std::uint8_t rate) {
  setMessageRate(protocol, state, kUbxClassNav, kUbxIdNavSat, rate);
  setMessageRate(protocol, state, kUbxClassNav, kUbxIdNavClock, rate);
  setMessageRate(protocol, state, kUbxClassNav, kUbxIdNavPvt, rate);
}

}  // namespace gpsdo::gnss
