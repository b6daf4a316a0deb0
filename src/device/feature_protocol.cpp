// SPDX-License-Identifier: BSD-3-Clause
#include "device/feature_protocol.h"

#include <algorithm>
#include <array>
#include <limits>

namespace gpsdo::device {
namespace {

constexpr std::uint8_t kReportId = 0;
constexpr std::uint8_t kOutputsEnabledFactor = 3;
constexpr std::size_t kWordSize = 4;
constexpr std::size_t kFrequencyPayloadSize = 2 * kWordSize;
constexpr std::size_t kUbxHeaderSize = 4;  // class, ID, 16-bit length
// Report ID and block format: a shorter answer could not say what it holds.
constexpr std::size_t kSettingsBlockMinimum = 2;

void putLe32(std::uint8_t* out, std::uint32_t value) {
  for (std::size_t i = 0; i < kWordSize; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::array<std::uint8_t, kFrequencyPayloadSize> frequencyPayload(const FrequencyWords& words) {
  std::array<std::uint8_t, kFrequencyPayloadSize> payload{};
  putLe32(payload.data(), words.fraction);
  putLe32(payload.data() + kWordSize, static_cast<std::uint32_t>(words.integer));
  return payload;
}

// The check-box value followed by three zero bytes.
std::array<std::uint8_t, 4> paddedValue(int value) {
  return {static_cast<std::uint8_t>(value), 0, 0, 0};
}

}  // namespace

FeatureProtocol::FeatureProtocol(platform::HidBackend& hid, const DeviceLinkState& state)
    : hid_(hid), state_(state) {}

bool FeatureProtocol::send(Command command, std::span<const std::uint8_t> payload) {
  const std::size_t length = state_.featureReportLength;
  if (length < kPayloadOffset + payload.size()) return false;
  std::vector<std::uint8_t> report(length, 0);
  report[kReportIdOffset] = kReportId;
  report[kCommandOffset] = static_cast<std::uint8_t>(command);
  std::copy(payload.begin(), payload.end(), report.begin() + kPayloadOffset);
  return hid_.setFeature(state_.hidHandle, report);
}

bool FeatureProtocol::sendByte(Command command, int value) {
  const std::array<std::uint8_t, 1> payload{static_cast<std::uint8_t>(value)};
  return send(command, payload);
}

bool FeatureProtocol::sendFrequency(Command command, std::string_view text, char decimalSeparator) {
  const auto words = encodeFrequency(text, decimalSeparator);
  if (!words) return false;
  return send(command, frequencyPayload(*words));
}

bool FeatureProtocol::setOutputsEnabled(int out1enValue) {
  return sendByte(Command::SetOutputsEnabled, out1enValue * kOutputsEnabledFactor);
}

bool FeatureProtocol::blinkLights() {
  return send(Command::BlinkLights, {});
}

bool FeatureProtocol::setGnssSystems(std::uint8_t mask) {
  return sendByte(Command::SetGnssSystems, mask);
}

bool FeatureProtocol::setDynamicModel(std::uint8_t code) {
  return sendByte(Command::SetDynamicModel, code);
}

bool FeatureProtocol::setOut1Frequency(std::string_view text, char decimalSeparator) {
  return sendFrequency(Command::SetOut1Frequency, text, decimalSeparator);
}

bool FeatureProtocol::setOut2Frequency(std::string_view text, char decimalSeparator) {
  return sendFrequency(Command::SetOut2Frequency, text, decimalSeparator);
}

bool FeatureProtocol::passUbx(std::uint8_t ubxClass, std::uint8_t ubxId,
                              std::span<const std::uint8_t> payload) {
  if (!passUbxFits(payload.size())) return false;
  std::vector<std::uint8_t> message{ubxClass, ubxId, static_cast<std::uint8_t>(payload.size()),
                                    static_cast<std::uint8_t>(payload.size() >> 8)};
  message.reserve(kUbxHeaderSize + payload.size());
  message.insert(message.end(), payload.begin(), payload.end());
  return send(Command::PassUbx, message);
}

bool FeatureProtocol::passUbxFits(std::size_t payloadSize) const {
  return payloadSize <= largestPassUbxPayload();
}

std::size_t FeatureProtocol::largestPassUbxPayload() const {
  const std::size_t length = state_.featureReportLength;
  if (length < kPayloadOffset + kUbxHeaderSize) return 0;
  return std::min<std::size_t>(length - kPayloadOffset - kUbxHeaderSize,
                               std::numeric_limits<std::uint16_t>::max());
}

bool FeatureProtocol::setFll(int value) {
  return send(Command::SetFll, paddedValue(value));
}

bool FeatureProtocol::setPps(int value) {
  return sendByte(Command::SetPps, value);
}

bool FeatureProtocol::setOut1LowPower(int value) {
  return send(Command::SetOut1LowPower, paddedValue(value));
}

bool FeatureProtocol::setOut2LowPower(int value) {
  return send(Command::SetOut2LowPower, paddedValue(value));
}

bool FeatureProtocol::setNmea(int value) {
  return sendByte(Command::SetNmea, value);
}

bool FeatureProtocol::readSettingsBlock(std::vector<std::uint8_t>& block) {
  block.assign(state_.featureReportLength, 0);
  if (block.size() < kSettingsBlockMinimum) return false;
  return hid_.getFeature(state_.hidHandle, block);
}

}  // namespace gpsdo::device
