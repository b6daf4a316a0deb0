// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The subscription of the navigation messages: UBX CFG-MSG through PassUbx.

#include <cstdint>
#include <span>

#include "device/feature_protocol.h"

namespace gpsdo::gnss {

// What became of a UBX message handed to the receiver.
enum class UbxPassResult {
  Sent,
  SendFailed,
  NotReady,  // no device open, or its settings not loaded
  TooLong,   // does not fit into one feature report
};

// One UBX message (class, id, payload) to the receiver through PassUbx, under
// the same gate as the subscription.
UbxPassResult passUbxMessage(device::FeatureProtocol& protocol,
                             const device::DeviceLinkState& state, std::uint8_t messageClass,
                             std::uint8_t messageId, std::span<const std::uint8_t> payload);

// Sends CFG-MSG (class, id, rate on port 0; ports 1 to 5 off) only while a
// device is open and its settings are loaded.
void setMessageRate(device::FeatureProtocol& protocol, const device::DeviceLinkState& state,
                    std::uint8_t messageClass, std::uint8_t messageId, std::uint8_t rate);

// The rate of the settings load: 1 on early firmware, 10 otherwise.
std::uint8_t subscriptionRate(const device::DeviceLinkState& state);

// NAV-SAT, NAV-CLOCK, NAV-PVT in this order, each at rate (no pauses).
void subscribeNavigationMessages(device::FeatureProtocol& protocol,
                                 const device::DeviceLinkState& state, std::uint8_t rate);

}  // namespace gpsdo::gnss
