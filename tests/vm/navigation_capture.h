// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Keeps what the UBX parser hands on from the input stream: how many NAV-PVT
// frames came through whole, and the position of the last one.

#include <cstdint>

#include "gnss/ubx_fields.h"
#include "gnss/ubx_parser.h"

namespace gpsdo::vmtest {

inline constexpr std::size_t kNavPvtLongitudeOffset = 24;
inline constexpr std::size_t kNavPvtLatitudeOffset = 28;

class NavigationCapture : public gnss::NavigationMessageHandler {
 public:
  int navPvtCount = 0;
  std::int32_t latitude = 0;   // 1e-7 degree
  std::int32_t longitude = 0;  // 1e-7 degree

  void decodeNavPvt(const std::uint8_t* payload) override {
    ++navPvtCount;
    latitude = gnss::readI32(payload, kNavPvtLatitudeOffset);
    longitude = gnss::readI32(payload, kNavPvtLongitudeOffset);
  }
  void decodeNavClock(const std::uint8_t*) override {}
  void updateNavSat(const std::uint8_t*) override {}
};

}  // namespace gpsdo::vmtest
