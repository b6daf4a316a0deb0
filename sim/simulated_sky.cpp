// SPDX-License-Identifier: BSD-3-Clause
#include "sim/simulated_sky.h"

#include <algorithm>

namespace gpsdo::sim {
namespace {

// Keeps a fixed set of satellites moving over the sky and describes them as NAV-SAT blocks. The
// constructor draws positions, rates and signal offsets from the seeded generator, step moves the
// satellites by one solution, and blocks picks those the mask enables and converts them with
// blockOf. Angles are kept in millidegrees and cut to whole degrees in the block, so slow movement
// is not lost. Stepping ignores mask and signal, so the same seed and number of steps give the
// same sky under different settings.
struct SatelliteId {
  std::uint8_t gnssId;
  std::uint8_t svId;
};

// The order matters: random values are drawn row by row and blocks come out in this order, so
// moving a row changes the sky a seed gives.
constexpr std::array<SatelliteId, SimulatedSky::kSatelliteCount> kSatellites = {{
    {kGnssGps, 2},      {kGnssGps, 5},      {kGnssGps, 7},      {kGnssGps, 9},
    {kGnssGps, 13},     {kGnssGps, 15},     {kGnssGps, 18},     {kGnssGps, 20},
    {kGnssGps, 30},     {kGnssSbas, 123},   {kGnssSbas, 136},   {kGnssGalileo, 1},
    {kGnssGalileo, 4},  {kGnssGalileo, 11}, {kGnssGalileo, 19}, {kGnssGalileo, 26},
    {kGnssGalileo, 33}, {kGnssBeidou, 6},   {kGnssBeidou, 14},  {kGnssBeidou, 23},
    {kGnssBeidou, 29},  {kGnssBeidou, 35},  {kGnssGlonass, 3},  {kGnssGlonass, 8},
    {kGnssGlonass, 10}, {kGnssGlonass, 15}, {kGnssGlonass, 17}, {kGnssGlonass, 22},
}};
// One GPS satellite flagged unhealthy: tracked, never used.
constexpr std::uint8_t kUnhealthyGpsSv = 18;

constexpr int kMilli = 1000;
constexpr int kLowestElevation = -20 * kMilli;
constexpr int kHighestElevation = 85 * kMilli;
constexpr int kFullCircle = 360 * kMilli;
constexpr int kMaxRate = 5;  // millidegrees per solution: up to 3 degrees a minute
constexpr int kMaxJitter = 3;
constexpr int kBaseCno = 20;
constexpr int kCnoPerZenith = 28;  // dBHz gained from the horizon to the zenith
constexpr int kMaxCno = 52;
constexpr int kMinUsedElevation = 10 * kMilli;
constexpr int kMinUsedCno = 28;
constexpr int kMaxResidual = 30;  // 0.1 m

// NAV-SAT flags: quality, health, orbit source and ephemeris/almanac present.
constexpr std::uint32_t kQualityCodeAndCarrierLocked = 0x07;
constexpr std::uint32_t kQualityCodeLocked = 0x04;
constexpr std::uint32_t kHealthy = 0x10;
constexpr std::uint32_t kUnhealthy = 0x20;
constexpr std::uint32_t kOrbitEphemeris = 0x100;
constexpr std::uint32_t kOrbitAlmanac = 0x200;
constexpr std::uint32_t kEphemerisAvailable = 0x800;
constexpr std::uint32_t kAlmanacAvailable = 0x1000;

int wrapAzimuth(int azimuth) {
  // The % operator keeps the sign of a negative azimuth, so a full circle is added and the
  // remainder taken again: -3 becomes 359997, and 5 stays 5.
  return ((azimuth % kFullCircle) + kFullCircle) % kFullCircle;
}

int signalStrength(int elevation, int cnoOffset, int cnoJitter) {
  // Multiplying before dividing keeps the fraction: 45 degrees gives 45000 * 28 / 90000 = 14, so
  // 34 dBHz before offset and jitter.
  const int cno = kBaseCno + elevation * kCnoPerZenith / (90 * kMilli) + cnoOffset + cnoJitter;
  // At 85 degrees the sum can reach 20 + 26 + 4 + 3 = 53, which is cut to 52.
  return std::clamp(cno, 0, kMaxCno);
}

}  // namespace

SimulatedSky::SimulatedSky(std::uint64_t seed) : random_(seed) {
  for (std::size_t i = 0; i < kSatelliteCount; ++i) {
    Satellite& sat = satellites_[i];
    sat.gnssId = kSatellites[i].gnssId;
    sat.svId = kSatellites[i].svId;
    // Both parts are compared because satellite numbers repeat between systems, as 15 does for GPS
    // and GLONASS.
    sat.healthy = !(sat.gnssId == kGnssGps && sat.svId == kUnhealthyGpsSv);
    sat.elevation = random_.between(kLowestElevation, kHighestElevation);
    sat.elevationRate = random_.between(-kMaxRate, kMaxRate);
    sat.azimuth = random_.between(0, kFullCircle - 1);
    sat.azimuthRate = random_.between(-kMaxRate, kMaxRate);
    // This offset stays for the satellite's lifetime, so two satellites at the same elevation can
    // differ in strength; the jitter comes on top.
    sat.cnoOffset = random_.between(-4, 4);
    sat.cnoJitter = 0;
  }
}

void SimulatedSky::step() {
  for (Satellite& sat : satellites_) {
    stepSatellite(sat);
  }
}

void SimulatedSky::stepSatellite(Satellite& sat) {
  sat.elevation += sat.elevationRate;
  // Satellites turn back at the limits instead of setting for good: 84998 with rate 5 reaches
  // 85003, is put back to 85000 and then sinks by 5 per solution.
  if (sat.elevation > kHighestElevation || sat.elevation < kLowestElevation) {
    sat.elevationRate = -sat.elevationRate;
    sat.elevation = std::clamp(sat.elevation, kLowestElevation, kHighestElevation);
  }
  sat.azimuth = wrapAzimuth(sat.azimuth + sat.azimuthRate);
  // A random walk of at most 1 dB per solution within 3 dB either way, so the strength changes
  // gradually.
  sat.cnoJitter = std::clamp(sat.cnoJitter + random_.between(-1, 1), -kMaxJitter, kMaxJitter);
}

bool SimulatedSky::enabled(std::uint8_t gnssId, std::uint8_t gnssMask) {
  switch (gnssId) {
    case kGnssGps:
      return (gnssMask & kMaskGps) != 0;
    case kGnssSbas:
      return (gnssMask & kMaskSbas) != 0;
    case kGnssGalileo:
      return (gnssMask & kMaskGalileo) != 0;
    case kGnssBeidou:
      return (gnssMask & kMaskBeidou) != 0;
    case kGnssGlonass:
      return (gnssMask & kMaskGlonass) != 0;
    // A system without a mask bit here is left out of the blocks.
    default:
      return false;
  }
}

NavSatBlock SimulatedSky::blockOf(const Satellite& sat, bool signal) {
  NavSatBlock block;
  block.gnssId = sat.gnssId;
  block.svId = sat.svId;
  // The cast is in range, as elevation stays within -20 to 85 degrees. Division cuts towards zero,
  // so -500 millidegrees shows as 0.
  block.elev = static_cast<std::int8_t>(sat.elevation / kMilli);
  block.azim = static_cast<std::int16_t>(sat.azimuth / kMilli);
  // Tested in millidegrees: a satellite at 500 is heard although its block shows elevation 0.
  const bool heard = signal && sat.elevation > 0;
  // A satellite below the horizon, or without a signal, stays in the list with almanac data but
  // without the used flag.
  if (!heard) {
    block.flags = kOrbitAlmanac | kAlmanacAvailable;
    return block;
  }
  block.cno =
      static_cast<std::uint8_t>(signalStrength(sat.elevation, sat.cnoOffset, sat.cnoJitter));
  // SBAS satellites are tracked but not used. Being high enough is not sufficient: at 10 degrees
  // the base strength is 20 + 3 = 23, so offset and jitter must add at least 5.
  const bool used = sat.healthy && sat.gnssId != kGnssSbas && sat.elevation >= kMinUsedElevation &&
                    block.cno >= kMinUsedCno;
  block.flags = (sat.healthy ? kHealthy : kUnhealthy) | kOrbitEphemeris | kEphemerisAvailable;
  if (used) {
    block.flags |= kQualityCodeAndCarrierLocked | kNavSatSvUsed;
    // The residual follows from the azimuth, so no random value is drawn and the sky's sequence is
    // undisturbed. 100 degrees gives 100 % 61 - 30 = 9, and the range is -30 to 30.
    block.prRes =
        static_cast<std::int16_t>((sat.azimuth / kMilli) % (2 * kMaxResidual + 1) - kMaxResidual);
  } else {
    block.flags |= kQualityCodeLocked;
  }
  return block;
}

std::size_t SimulatedSky::blocks(std::uint8_t gnssMask, bool signal,
                                 std::span<NavSatBlock, kSatelliteCount> out) const {
  std::size_t count = 0;
  for (const Satellite& sat : satellites_) {
    if (enabled(sat.gnssId, gnssMask)) {
      // A satellite adds at most one block, so count cannot pass the end of out. Entries after the
      // returned count keep their old content, and the caller must ignore them.
      out[count++] = blockOf(sat, signal);
    }
  }
  return count;
}

}  // namespace gpsdo::sim
