// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A small seeded generator (splitmix64): the simulated sky and noise repeat
// exactly from run to run.

#include <cstdint>

namespace gpsdo::sim {

class PseudoRandom {
 public:
  explicit PseudoRandom(std::uint64_t seed) : state_(seed) {}

  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }

  // A value from low to high, both included.
  int between(int low, int high) {
    const auto span = static_cast<std::uint64_t>(high - low + 1);
    return low + static_cast<int>(next() % span);
  }

 private:
  std::uint64_t state_;
};

}  // namespace gpsdo::sim
