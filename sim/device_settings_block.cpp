// SPDX-License-Identifier: BSD-3-Clause
// The settings block the firmware answers Get Feature with: only the fields
// its release has, cut to the feature report length.

#include <algorithm>
#include <span>

#include "sim/device_commands.h"
#include "sim/little_endian.h"
#include "sim/simulated_device.h"

namespace gpsdo::sim {
namespace {

void writeShortBlock(const DeviceSettings& settings, std::span<std::uint8_t> block) {
  block[kBlockFlagsOffset] = settings.outputsEnabled ? kShortFlagOutputsEnabled : 0;
  putI32(block, kShortOut1HertzOffset, settings.out1Integer);
}

void writeFullBlock(const DeviceSettings& settings, std::uint16_t release,
                    std::span<std::uint8_t> block) {
  block[kBlockFlagsOffset] = static_cast<std::uint8_t>(
      (settings.outputsEnabled ? kFullFlagOutputsEnabled : 0) | (settings.pps ? kFullFlagPps : 0));
  putU32(block, kOut1FractionOffset, settings.out1Fraction);
  putI32(block, kOut1IntegerOffset, settings.out1Integer);
  putU32(block, kOut2FractionOffset, settings.out2Fraction);
  putI32(block, kOut2IntegerOffset, settings.out2Integer);
  block[kFllOffset] = settings.fll ? 1 : 0;
  if (release >= kLowPowerRelease) {
    block[kOut1LowPowerOffset] = settings.out1LowPower ? 1 : 0;
    block[kOut2LowPowerOffset] = settings.out2LowPower ? 1 : 0;
  }
  if (release >= kReceiverOptionsRelease) {
    block[kGnssMaskOffset] = settings.gnssMask;
    block[kDynamicModelOffset] = settings.dynamicModel;
  }
  if (release >= kNmeaRelease) {
    block[kAntennaCurrentOffset] = settings.antennaCurrent;
    block[kNmeaOffset] = settings.nmea ? 1 : 0;
  }
}

}  // namespace

std::vector<std::uint8_t> SimulatedDevice::settingsBlock() const {
  // Built at full size, then cut: a short feature report simply loses the tail.
  std::vector<std::uint8_t> block(
      std::max<std::size_t>(identity.featureReportLength, kFullBlockSize));
  block[kBlockFormatOffset] = settings.blockFormat;
  if (settings.blockFormat == kShortBlockFormat) {
    writeShortBlock(settings, block);
  } else if (settings.blockFormat == kFullBlockFormat) {
    writeFullBlock(settings, identity.releaseNumber, block);
  }
  block.resize(identity.featureReportLength);
  return block;
}

}  // namespace gpsdo::sim
