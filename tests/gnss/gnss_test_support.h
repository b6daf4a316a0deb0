// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Frames, payloads and fakes shared by the receiver stream tests.

#include <cstdint>
#include <vector>

#include "platform/services.h"
#include "sim/ubx_frame.h"
#include "tests/support/recording_services.h"

namespace gpsdo::gnss::testing {

using ::gpsdo::testing::RecordingClock;
using ::gpsdo::testing::ScriptedPump;

using Bytes = std::vector<std::uint8_t>;

inline Bytes ubxFrame(std::uint8_t messageClass, std::uint8_t messageId, const Bytes& payload) {
  return sim::ubxFrame(messageClass, messageId, payload);
}

// The fields the decoders read, defaulting to the worked example.
struct PvtFields {
  std::uint16_t year = 2024;
  std::uint8_t month = 3, day = 5, hour = 14, minute = 7, second = 9;
  std::uint8_t valid = 0x07;
  std::int32_t nano = 0;
  std::int32_t longitude = -1246254;
  std::int32_t latitude = 515007292;
  std::int32_t heightMsl = 35400;
};

inline Bytes navPvtPayload(const PvtFields& f) {
  return sim::navPvtPayload({.year = f.year,
                             .month = f.month,
                             .day = f.day,
                             .hour = f.hour,
                             .minute = f.minute,
                             .second = f.second,
                             .valid = f.valid,
                             .nano = f.nano,
                             .lon = f.longitude,
                             .lat = f.latitude,
                             .hMsl = f.heightMsl});
}

inline Bytes navClockPayload(std::int32_t drift) {
  return sim::navClockPayload({.clkD = drift});
}

struct SatBlock {
  std::uint8_t cno = 40;
  std::int8_t elev = 35;
  std::uint32_t flags = sim::kNavSatSvUsed;
};

inline Bytes navSatPayload(const std::vector<SatBlock>& blocks) {
  std::vector<sim::NavSatBlock> simBlocks;
  for (const SatBlock& b : blocks) {
    simBlocks.push_back({.cno = b.cno, .elev = b.elev, .flags = b.flags});
  }
  return sim::navSatPayload(0, simBlocks);
}
}  // namespace gpsdo::gnss::testing
