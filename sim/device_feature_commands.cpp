// SPDX-License-Identifier: BSD-3-Clause
// How the firmware applies each Set Feature command to its settings.

#include <span>
#include <vector>

#include "sim/device_commands.h"
#include "sim/little_endian.h"
#include "sim/receiver_commands.h"
#include "sim/simulated_device.h"
#include "sim/ubx_frame.h"

namespace gpsdo::sim {
namespace {

// A command whose bytes did not all arrive is ignored, as the firmware does
// with a report too short for it.
bool fits(std::span<const std::uint8_t> report, std::size_t size) {
  // The size counts from the report ID byte at offset 0, so it is one past the last offset the
  // command reads.
  return report.size() >= size;
}

void setFlag(std::span<const std::uint8_t> report, bool& flag) {
  if (fits(report, kByteCommandSize)) {
    // A nonzero argument turns the flag on; a report that is too short keeps the old value.
    flag = report[kArgumentOffset] != 0;
  }
}

void setByte(std::span<const std::uint8_t> report, std::uint8_t& value) {
  if (fits(report, kByteCommandSize)) {
    value = report[kArgumentOffset];
  }
}

// Both words are checked for before either is written, so a short report cannot leave a new
// fraction beside an old integer part.
void setFrequency(std::span<const std::uint8_t> report, std::uint32_t& fraction,
                  std::int32_t& integer) {
  if (fits(report, kFrequencyCommandSize)) {
    fraction = getU32(report, kFractionWordOffset);
    integer = getI32(report, kIntegerWordOffset);
  }
}

// The device frames the message for its receiver; one whose declared payload
// runs past the report is not passed on.
std::vector<std::uint8_t> passUbx(std::span<const std::uint8_t> report, DeviceSettings& settings) {
  std::vector<std::uint8_t> replies;
  if (!fits(report, kUbxPayloadOffset)) {
    return replies;
  }
  // The length is little-endian: bytes 08 00 give 8, so the report must hold at least 6 + 8 = 14
  // bytes.
  const std::size_t length =
      report[kUbxLengthOffset] | (static_cast<std::size_t>(report[kUbxLengthOffset + 1]) << 8);
  if (!fits(report, kUbxPayloadOffset + length)) {
    return replies;
  }
  // Only the declared payload is handed on, without the bytes that fill the report up to its fixed
  // length. receiveUbx tells the forms of a message apart by exact payload size, so a poll with
  // filler attached would not be recognised.
  receiveUbx(report[kUbxClassOffset], report[kUbxIdOffset],
             report.subspan(kUbxPayloadOffset, length), settings.messageRates, replies);
  return replies;
}

}  // namespace

// Dispatches on the byte at offset 1, so a report of fewer than two bytes holds no command. There
// is no default case: a number that Command does not list changes nothing.
void SimulatedDevice::applyFeatureReport(const std::vector<std::uint8_t>& bytes) {
  const std::span<const std::uint8_t> report(bytes);
  if (!fits(report, kCommandOffset + 1)) {
    return;
  }
  switch (static_cast<Command>(report[kCommandOffset])) {
    case Command::SetOutputsEnabled:
      setFlag(report, settings.outputsEnabled);
      break;
    case Command::BlinkLights:
      ++settings.blinkCount;
      break;
    case Command::SetGnssSystems:
      setByte(report, settings.gnssMask);
      break;
    case Command::SetDynamicModel:
      setByte(report, settings.dynamicModel);
      break;
    case Command::SetOut1Frequency:
      setFrequency(report, settings.out1Fraction, settings.out1Integer);
      break;
    case Command::PassUbx:
      // An empty result means either a message cut short or one without an answer; in both cases
      // nothing is queued.
      if (const auto replies = passUbx(report, settings); !replies.empty()) {
        queueReceiverBytes(replies);
      }
      break;
    case Command::SetOut2Frequency:
      setFrequency(report, settings.out2Fraction, settings.out2Integer);
      break;
    case Command::SetFll:
      setFlag(report, settings.fll);
      break;
    case Command::SetPps:
      setFlag(report, settings.pps);
      break;
    case Command::SetOut1LowPower:
      setFlag(report, settings.out1LowPower);
      break;
    case Command::SetOut2LowPower:
      setFlag(report, settings.out2LowPower);
      break;
    case Command::SetNmea:
      setFlag(report, settings.nmea);
      break;
  }
}

}  // namespace gpsdo::sim
