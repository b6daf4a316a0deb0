// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Hands the parser's navigation frames to their decoders: NAV-PVT and
// NAV-CLOCK to Navigation, NAV-SAT to the satellite chart.

#include "gnss/navigation.h"
#include "gnss/satellite_chart.h"
#include "gnss/ubx_parser.h"

namespace gpsdo::gnss {

class NavigationDispatch final : public NavigationMessageHandler {
 public:
  NavigationDispatch(Navigation& navigation, SatelliteChart& chart)
      : navigation_(navigation), chart_(chart) {}

  void decodeNavPvt(const std::uint8_t* payload) override { navigation_.decodeNavPvt(payload); }
  void decodeLateNavPvt(const std::uint8_t* payload) override {
    navigation_.decodeNavPvt(payload, Navigation::Age::Late);
  }
  void decodeNavClock(const std::uint8_t* payload) override { navigation_.decodeNavClock(payload); }
  void updateNavSat(const std::uint8_t* payload) override { chart_.updateNavSat(payload); }

 private:
  Navigation& navigation_;
  SatelliteChart& chart_;
};

}  // namespace gpsdo::gnss
