// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// NAV-PVT and NAV-CLOCK: UTC time and position on the window, the stored
// navigation values, and the clock setting requested by a click on the time.

#include <cstdint>
#include <optional>

#include "platform/services.h"
#include "ui/model/controls.h"
#include "ui/model/display_format.h"

namespace gpsdo::gnss {

struct NavigationLabels {
  ui::Label& utc;
  ui::Label& label13;
  ui::Label& gpsPosition;
};

class Navigation {
 public:
  Navigation(NavigationLabels labels, platform::SystemClock& clock, platform::EventPump& pump,
             const ui::NumberLocale& locale);

  // A late NAV-PVT, found again after its read, shows and stores like any
  // other but never sets the computer clock: its time has passed.
  enum class Age { Current, Late };
  void decodeNavPvt(const std::uint8_t* payload, Age age = Age::Current);
  void decodeNavClock(const std::uint8_t* payload);

  // The Click handlers of UTC and Label13: a pending request, shown by a border.
  void clickUtc();
  void clickLabel13();

  std::optional<double> latitude;   // unset until the first NAV-PVT
  std::optional<double> longitude;  // unset until the first NAV-PVT
  double altitude = 0;
  std::uint8_t fixType = 0;  // of the last NAV-PVT: 0 none, 2 2D, 3 3D, 5 time only, ...
  bool positionReceived = false;
  std::int32_t clockDrift = 0;
  bool clockDriftReceived = false;  // a NAV-CLOCK since the last device scan
  bool clockSetRequested = false;

 private:
  NavigationLabels labels_;
  platform::SystemClock& clock_;
  platform::EventPump& pump_;
  const ui::NumberLocale& locale_;
};

}  // namespace gpsdo::gnss
