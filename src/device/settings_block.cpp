// SPDX-License-Identifier: BSD-3-Clause
// Decoding the settings block under the firmware gates.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

#include "device/feature_protocol.h"

namespace gpsdo::device {
namespace {

constexpr std::size_t kFormatOffset = 1;
constexpr std::size_t kFlagsOffset = 2;
constexpr std::size_t kShortOut1Offset = 3;
constexpr std::size_t kOut1FractionOffset = 3;
constexpr std::size_t kOut1IntegerOffset = 7;
constexpr std::size_t kOut2FractionOffset = 11;
constexpr std::size_t kOut2IntegerOffset = 15;
constexpr std::size_t kFllOffset = 19;
constexpr std::size_t kOut1LowPowerOffset = 20;
constexpr std::size_t kOut2LowPowerOffset = 21;
constexpr std::size_t kGnssMaskOffset = 22;
constexpr std::size_t kDynamicModelOffset = 23;
constexpr std::size_t kAntennaCurrentOffset = 24;
constexpr std::size_t kNmeaOffset = 25;

constexpr std::uint8_t kFullOutputsEnabledBit = 0x20;
constexpr std::uint8_t kPpsBit = 0x80;
constexpr std::uint8_t kOnBit = 0x01;
constexpr std::size_t kWordSize = 4;

// Fields past the end of a short block are simply not there.
std::optional<std::uint8_t> byteAt(std::span<const std::uint8_t> block, std::size_t offset) {
  if (offset >= block.size()) return std::nullopt;
  return block[offset];
}

std::optional<std::uint32_t> wordAt(std::span<const std::uint8_t> block, std::size_t offset) {
  if (offset + kWordSize > block.size()) return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i = 0; i < kWordSize; ++i) {
    value |= static_cast<std::uint32_t>(block[offset + i]) << (8 * i);
  }
  return value;
}

std::optional<FrequencyWords> frequencyAt(std::span<const std::uint8_t> block,
                                          std::size_t fractionOffset, std::size_t integerOffset) {
  const auto fraction = wordAt(block, fractionOffset);
  const auto integer = wordAt(block, integerOffset);
  if (!fraction || !integer) return std::nullopt;
  return FrequencyWords{*fraction, static_cast<std::int32_t>(*integer)};
}

std::optional<double> hertzOf(const std::optional<FrequencyWords>& words) {
  if (!words) return std::nullopt;
  return decodeFrequency(words->fraction, words->integer);
}

std::optional<bool> bitAt(std::span<const std::uint8_t> block, std::size_t offset) {
  const auto byte = byteAt(block, offset);
  if (!byte) return std::nullopt;
  return (*byte & kOnBit) != 0;
}

void decodeShortBlock(std::span<const std::uint8_t> block, DecodedSettings& settings) {
  settings.flags = byteAt(block, kFlagsOffset).value_or(0);
  settings.outputsEnabled = (settings.flags & kShortOutputsEnabledBit) != 0;
  if (const auto hertz = wordAt(block, kShortOut1Offset)) {
    settings.out1Frequency = static_cast<std::int32_t>(*hertz);
    settings.out1Words = FrequencyWords{0, static_cast<std::int32_t>(*hertz)};
  }
}

void decodeGatedFields(std::span<const std::uint8_t> block, int major, int minor,
                       DecodedSettings& settings) {
  if (isLowPowerFirmware(major, minor)) {
    settings.out1LowPower = bitAt(block, kOut1LowPowerOffset);
    settings.out2LowPower = bitAt(block, kOut2LowPowerOffset);
  }
  if (isReceiverOptionsFirmware(major, minor)) {
    settings.gnssMask = byteAt(block, kGnssMaskOffset);
    settings.dynamicModelCode = byteAt(block, kDynamicModelOffset);
  }
  if (isNmeaFirmware(major, minor)) {
    settings.antennaCurrent = byteAt(block, kAntennaCurrentOffset);
    const auto nmea = byteAt(block, kNmeaOffset);
    if (nmea) settings.nmea = *nmea != 0;
  }
}

void decodeFullBlock(std::span<const std::uint8_t> block, int major, int minor,
                     DecodedSettings& settings) {
  settings.flags = byteAt(block, kFlagsOffset).value_or(0);
  settings.outputsEnabled = (settings.flags & kFullOutputsEnabledBit) != 0;
  settings.pps = (settings.flags & kPpsBit) != 0;
  settings.out1Words = frequencyAt(block, kOut1FractionOffset, kOut1IntegerOffset);
  settings.out2Words = frequencyAt(block, kOut2FractionOffset, kOut2IntegerOffset);
  settings.out1Frequency = hertzOf(settings.out1Words).value_or(settings.out1Frequency);
  settings.out2Frequency = hertzOf(settings.out2Words);
  settings.fll = bitAt(block, kFllOffset).value_or(false);
  decodeGatedFields(block, major, minor, settings);
}

}  // namespace

std::optional<DecodedSettings> decodeSettingsBlock(std::span<const std::uint8_t> block,
                                                   std::int16_t firmwareMajor,
                                                   std::int16_t firmwareMinor) {
  const auto format = byteAt(block, kFormatOffset);
  if (!format || (*format != kShortSettingsFormat && *format != kFullSettingsFormat))
    return std::nullopt;
  DecodedSettings settings;
  settings.format = *format;
  if (*format == kShortSettingsFormat) {
    decodeShortBlock(block, settings);
  } else {
    decodeFullBlock(block, firmwareMajor, firmwareMinor, settings);
  }
  return settings;
}

}  // namespace gpsdo::device
