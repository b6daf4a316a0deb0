// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A small sky of satellites of several systems over a fixed place. Their
// elevation, azimuth and signal drift slowly, one step per navigation solution;
// some are below the horizon, some tracked but not used.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "sim/pseudo_random.h"
#include "sim/ubx_frame.h"

namespace gpsdo::sim {

// Satellite-system bits of the device's mask.
inline constexpr std::uint8_t kMaskGps = 0x01;
inline constexpr std::uint8_t kMaskSbas = 0x02;
inline constexpr std::uint8_t kMaskGalileo = 0x04;
inline constexpr std::uint8_t kMaskBeidou = 0x08;
inline constexpr std::uint8_t kMaskGlonass = 0x40;

class SimulatedSky {
 public:
  static constexpr std::size_t kSatelliteCount = 28;

  explicit SimulatedSky(std::uint64_t seed);

  void step();
  // NAV-SAT blocks of the satellites of the systems enabled in gnssMask; with
  // no signal nothing is heard. Returns the number of blocks written.
  std::size_t blocks(std::uint8_t gnssMask, bool signal,
                     std::span<NavSatBlock, kSatelliteCount> out) const;

 private:
  struct Satellite {
    std::uint8_t gnssId;
    std::uint8_t svId;
    bool healthy;
    int elevation;      // millidegrees
    int elevationRate;  // millidegrees per step
    int azimuth;        // millidegrees
    int azimuthRate;
    int cnoOffset;  // dBHz, the satellite's own strength
    int cnoJitter;  // dBHz, a slow random walk
  };

  static bool enabled(std::uint8_t gnssId, std::uint8_t gnssMask);
  static NavSatBlock blockOf(const Satellite& sat, bool signal);
  void stepSatellite(Satellite& sat);

  PseudoRandom random_;
  std::array<Satellite, kSatelliteCount> satellites_{};
};

}  // namespace gpsdo::sim
