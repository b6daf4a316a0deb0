#include "gnss/message_rate.h"

#include <array>

#include "gnss/ubx_parser.h"

namespace gpsdo::gnss {
namespace {

constexpr std::uint8_t kEarlyFirmwareRate = 1;
constexpr std::uint8_t kRegularRate = 10;
constexpr std::size_t kCfgMsgPayloadSize = 8;

}  // namespace

void setMessageRate(device::FeatureProtocol& protocol, const device::DeviceLinkState& state,
                    std::uint8_t messageClass, std::uint8_t messageId, std::uint8_t rate) {
  if (!state.deviceFound || !state.settingsLoaded) return;
  // Rate on port 0; ports 1 to 5 off.
  const std::array<std::uint8_t, kCfgMsgPayloadSize> payload{messageClass, messageId, rate};
  protocol.passUbx(kUbxClassCfg, kUbxIdCfgMsg, payload);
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
