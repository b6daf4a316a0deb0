// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// How the simulated receiver takes the UBX messages that reach it through
// PassUbx: what GNSS tools send first (a MON-VER poll, CFG-MSG in each of its
// forms) is answered or applied as a u-blox receiver does. Nothing is
// acknowledged, and other messages are ignored.

#include <cstdint>
#include <span>
#include <vector>

#include "sim/simulated_receiver.h"

namespace gpsdo::sim {

// The version strings of MON-VER: 30-byte software and extension fields and a
// 10-byte hardware field, zero-padded. PROTVER tells tools which messages to use.
inline constexpr const char* kSimulatedSoftwareVersion = "SIMULATED 1.00";
inline constexpr const char* kSimulatedHardwareVersion = "00080000";
inline constexpr const char* kSimulatedExtensions[] = {"FWVER=SIM 1.00", "PROTVER=18.00",
                                                       "GPS;GLO;GAL;BDS", "SBAS;QZSS"};

// One message without its sync pair and checksum. Port-0 rates of CFG-MSG go
// into rates; the frames of the answer are appended to replies.
void receiveUbx(std::uint8_t messageClass, std::uint8_t messageId,
                std::span<const std::uint8_t> payload, MessageRates& rates,
                std::vector<std::uint8_t>& replies);

}  // namespace gpsdo::sim
