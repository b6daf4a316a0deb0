// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Layout of the feature reports the device understands and of its settings
// block, and the firmware releases that brought each block field.
// Kept apart from src/device on purpose: a second reading that the program's bytes must match.

#include <cstddef>
#include <cstdint>

namespace gpsdo::sim {

inline constexpr std::size_t kCommandOffset = 1;
inline constexpr std::size_t kArgumentOffset = 2;

enum class Command : std::uint8_t {
  SetOutputsEnabled = 1,
  BlinkLights = 2,
  SetGnssSystems = 3,
  SetDynamicModel = 4,
  SetOut1Frequency = 6,
  PassUbx = 8,
  SetOut2Frequency = 10,
  SetFll = 11,
  SetPps = 12,
  SetOut1LowPower = 13,
  SetOut2LowPower = 14,
  SetNmea = 15,
};

// Frequency commands: fraction word, then integer word.
inline constexpr std::size_t kFractionWordOffset = 2;
inline constexpr std::size_t kIntegerWordOffset = 6;
inline constexpr std::size_t kFrequencyCommandSize = 10;
inline constexpr std::size_t kByteCommandSize = 3;

// PassUbx: class, id, length, payload of the UBX message for the receiver.
inline constexpr std::size_t kUbxClassOffset = 2;
inline constexpr std::size_t kUbxIdOffset = 3;
inline constexpr std::size_t kUbxLengthOffset = 4;
inline constexpr std::size_t kUbxPayloadOffset = 6;
inline constexpr std::size_t kCfgMsgPayloadSize = 8;
inline constexpr std::size_t kCfgMsgRateOnPort0 = 2;  // after message class and id

// Settings block.
inline constexpr std::size_t kBlockFormatOffset = 1;
inline constexpr std::size_t kBlockFlagsOffset = 2;
inline constexpr std::uint8_t kShortFlagOutputsEnabled = 0x10;
inline constexpr std::size_t kShortOut1HertzOffset = 3;
inline constexpr std::uint8_t kFullFlagOutputsEnabled = 0x20;
inline constexpr std::uint8_t kFullFlagPps = 0x80;
inline constexpr std::size_t kOut1FractionOffset = 3;
inline constexpr std::size_t kOut1IntegerOffset = 7;
inline constexpr std::size_t kOut2FractionOffset = 11;
inline constexpr std::size_t kOut2IntegerOffset = 15;
inline constexpr std::size_t kFllOffset = 19;
inline constexpr std::size_t kOut1LowPowerOffset = 20;
inline constexpr std::size_t kOut2LowPowerOffset = 21;
inline constexpr std::size_t kGnssMaskOffset = 22;
inline constexpr std::size_t kDynamicModelOffset = 23;
inline constexpr std::size_t kAntennaCurrentOffset = 24;
inline constexpr std::size_t kNmeaOffset = 25;
inline constexpr std::size_t kFullBlockSize = 26;
inline constexpr std::uint8_t kShortBlockFormat = 0;
inline constexpr std::uint8_t kFullBlockFormat = 1;

// Releases (bcdDevice) whose firmware has the later fields of the block.
inline constexpr std::uint16_t kLowPowerRelease = 0x0103;
inline constexpr std::uint16_t kReceiverOptionsRelease = 0x0107;
inline constexpr std::uint16_t kNmeaRelease = 0x0108;

}  // namespace gpsdo::sim
