// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The feature-report command protocol: every command with its exact bytes,
// the exact frequency encoding, and the settings block read-back.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "device/device_link.h"

namespace gpsdo::device {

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

inline constexpr std::size_t kReportIdOffset = 0;
inline constexpr std::size_t kCommandOffset = 1;
inline constexpr std::size_t kPayloadOffset = 2;

// Fraction word (units of 2^-32 Hz) and integer word (whole hertz).
struct FrequencyWords {
  std::uint32_t fraction = 0;
  std::int32_t integer = 0;
  friend bool operator==(const FrequencyWords&, const FrequencyWords&) = default;
};

// Exact, from the text (no binary floating point): integer word = floor of the
// value, fraction word = the rest × 2^32 rounded to nearest, ties to even. A
// fraction that rounds up to a whole hertz carries into the integer word
// (10.99999999999 gives 11 and 0). nullopt for text that is not a number, or
// whose floor lies outside the signed 32-bit range.
std::optional<FrequencyWords> encodeFrequency(std::string_view text, char decimalSeparator);

// I + F / 2^32 in double precision.
double decodeFrequency(std::uint32_t fraction, std::int32_t integer);

// Settings block formats, and where the short block keeps the outputs switch
// (the full block's load reads that bit first, too).
inline constexpr std::uint8_t kShortSettingsFormat = 0;
inline constexpr std::uint8_t kFullSettingsFormat = 1;
inline constexpr std::uint8_t kShortOutputsEnabledBit = 0x10;

// The settings block decoded under the firmware gates; absent fields were not
// read. In a block that ends early, flags, out1Frequency and fll keep these
// defaults when their bytes lie past its end.
struct DecodedSettings {
  std::uint8_t format = 0;  // 0 short, 1 full
  std::uint8_t flags = 0;   // byte 2
  double out1Frequency = 0;
  std::optional<double> out2Frequency;  // full block only
  // The words behind the frequencies (the short block's whole hertz as an integer word).
  std::optional<FrequencyWords> out1Words, out2Words;
  bool outputsEnabled = false;  // bit 4 (short) or bit 5 (full) of byte 2
  bool pps = false;             // bit 7 of byte 2, full block only
  bool fll = false;
  std::optional<bool> out1LowPower, out2LowPower;          // low-power firmware
  std::optional<std::uint8_t> gnssMask, dynamicModelCode;  // receiver-options firmware
  std::optional<std::uint8_t> antennaCurrent;              // NMEA firmware
  std::optional<bool> nmea;                                // NMEA firmware
};

// nullopt for a format other than 0 or 1, or a block too short to hold its
// format byte. Fields that lie past the end of a short block are not read.
std::optional<DecodedSettings> decodeSettingsBlock(std::span<const std::uint8_t> block,
                                                   std::int16_t firmwareMajor,
                                                   std::int16_t firmwareMinor);

// Builds each report in a fresh zero-filled buffer of featureReportLength
// bytes and sends it on hidHandle. The results are the requests' success,
// which callers keep only as the last operation result.
//
// Devices with a short feature report: a command whose bytes do not fit into
// featureReportLength is skipped (not sent, false); the frequency commands need
// 10 bytes, PassUbx CFG-MSG 14, SetFll and the low-power commands 6. With a
// length of 0 or 1 nothing is sent and no settings block is read. Nothing is
// ever read or written past a buffer.
class FeatureProtocol {
 public:
  FeatureProtocol(platform::HidBackend& hid, const DeviceLinkState& state);

  bool setOutputsEnabled(int out1enValue);
  bool blinkLights();
  bool setGnssSystems(std::uint8_t mask);
  bool setDynamicModel(std::uint8_t code);
  bool setOut1Frequency(std::string_view text, char decimalSeparator);
  bool setOut2Frequency(std::string_view text, char decimalSeparator);
  bool passUbx(std::uint8_t ubxClass, std::uint8_t ubxId, std::span<const std::uint8_t> payload);
  // Whether a PassUbx report can carry a payload of this size.
  bool passUbxFits(std::size_t payloadSize) const;
  std::size_t largestPassUbxPayload() const;
  bool setFll(int value);
  bool setPps(int value);
  bool setOut1LowPower(int value);
  // On the single-output model the caller sends it right after
  // SetOut1LowPower with the same value.
  bool setOut2LowPower(int value);
  bool setNmea(int value);

  // A zero-filled buffer of featureReportLength bytes read by Get Feature.
  bool readSettingsBlock(std::vector<std::uint8_t>& block);

 private:
  bool send(Command command, std::span<const std::uint8_t> payload);
  bool sendByte(Command command, int value);
  bool sendFrequency(Command command, std::string_view text, char decimalSeparator);

  platform::HidBackend& hid_;
  const DeviceLinkState& state_;
};

}  // namespace gpsdo::device
