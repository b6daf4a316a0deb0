// SPDX-License-Identifier: BSD-3-Clause
#include "diag/web_links.h"

#include <algorithm>

namespace gpsdo::diag {
namespace {

constexpr std::string_view kSearchPath = "/maps/search/?api=1&query=";

// The map service wants a decimal point whatever the user's regional settings.
std::string coordinateText(double degrees, const ui::NumberLocale& locale) {
  std::string text = ui::formatGeneralPlain(degrees, locale);
  std::replace(text.begin(), text.end(), ',', '.');
  return text;
}

}  // namespace

std::string mapSearchAddress(std::string_view mapService, double latitude, double longitude,
                             const ui::NumberLocale& locale) {
  std::string address(mapService);
  address += kSearchPath;
  address += coordinateText(latitude, locale);
  address += ',';
  address += coordinateText(longitude, locale);
  return address;
}

}  // namespace gpsdo::diag
