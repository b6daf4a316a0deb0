// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The GNSS receiver inside the simulated device: one navigation solution per
// step, and the UBX frames of the messages whose output rate makes them due.

#include <array>
#include <cstdint>
#include <map>
#include <utility>
#include <vector>

#include "sim/simulated_sky.h"
#include "sim/ubx_frame.h"

namespace gpsdo::sim {

// A lab near the prime meridian at Greenwich.
inline constexpr std::int32_t kSimulatedLatitude = 514779000;     // 1e-7 degree
inline constexpr std::int32_t kSimulatedLongitude = -15000;       // 1e-7 degree
inline constexpr std::int32_t kSimulatedHeightMsl = 46000;        // mm
inline constexpr std::int32_t kSimulatedGeoidSeparation = 46000;  // mm

using MessageRates = std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t>;

struct SolutionInput {
  std::uint64_t index = 0;  // number of the solution: a rate r outputs at every r-th
  std::int64_t unixMilliseconds = 0;
  std::uint8_t gnssMask = 0;
  bool signal = true;
};

class SimulatedReceiver {
 public:
  explicit SimulatedReceiver(std::uint64_t seed);

  // Moves the sky and the clock on by one solution and appends the frames
  // that fall due to out.
  void solve(const SolutionInput& input, const MessageRates& rates, std::vector<std::uint8_t>& out);

 private:
  static bool due(const MessageRates& rates, std::uint8_t id, std::uint64_t index);
  void appendNavPvt(const SolutionInput& input, std::size_t usedCount,
                    std::vector<std::uint8_t>& out);
  void appendNavClock(const SolutionInput& input, std::vector<std::uint8_t>& out);
  void appendNavSat(const SolutionInput& input, std::size_t blockCount,
                    std::vector<std::uint8_t>& out);
  void stepClock();

  SimulatedSky sky_;
  PseudoRandom random_;
  std::int32_t clockBias_ = 0;   // ns
  std::int32_t clockDrift_ = 0;  // ns/s
  std::array<NavSatBlock, SimulatedSky::kSatelliteCount> blocks_{};
  std::array<std::uint8_t, kNavSatMaxPayloadSize> payload_{};
};

}  // namespace gpsdo::sim
