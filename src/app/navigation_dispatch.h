#pragma once
// Hands the parser's navigation messages to the time/position decoder and the chart.

#include <cstdint>

#include "gnss/navigation.h"
#include "gnss/satellite_chart.h"
#include "gnss/ubx_parser.h"

namespace gpsdo::app {

class NavigationDispatch final : public gnss::NavigationMessageHandler {
 public:
  NavigationDispatch(gnss::Navigation& navigation, gnss::SatelliteChart& chart)
      : navigation_(navigation), chart_(chart) {}

  void decodeNavPvt(const std::uint8_t* payload) override { navigation_.decodeNavPvt(payload); }
  void decodeNavClock(const std::uint8_t* payload) override { navigation_.decodeNavClock(payload); }
  void updateNavSat(const std::uint8_t* payload) override { chart_.updateNavSat(payload); }

 private:
  gnss::Navigation& navigation_;
  gnss::SatelliteChart& chart_;
};

}  // namespace gpsdo::app
