// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/navigation.h"

#include <algorithm>

#include "gnss/caption_text.h"
#include "gnss/ubx_fields.h"

namespace gpsdo::gnss {
namespace {

// NAV-PVT payload offsets.
constexpr std::size_t kPvtYear = 4;
constexpr std::size_t kPvtMonth = 6;
constexpr std::size_t kPvtDay = 7;
constexpr std::size_t kPvtHour = 8;
constexpr std::size_t kPvtMinute = 9;
constexpr std::size_t kPvtSecond = 10;
constexpr std::size_t kPvtValid = 11;
constexpr std::size_t kPvtNano = 16;
constexpr std::size_t kPvtFixType = 20;
constexpr std::size_t kPvtLongitude = 24;
constexpr std::size_t kPvtLatitude = 28;
constexpr std::size_t kPvtHeightMsl = 36;
// NAV-CLOCK payload offset of clkD.
constexpr std::size_t kClockDrift = 8;

// Valid date, valid time, fully resolved: all three or the time is not trusted.
constexpr std::uint8_t kValidTimeMask = 0x07;
constexpr double kDegreesPerUnit = 1e-7;
constexpr double kMetresPerUnit = 0.001;
constexpr double kNanosecondsPerMillisecond = 1e6;
constexpr int kCoordinateDecimals = 6;
constexpr int kAltitudeDecimals = 0;

struct PvtFields {
  platform::UtcDateTime utc;
  bool timeValid = false;
  std::int32_t nano = 0;
  std::uint8_t fixType = 0;
  std::int32_t longitude = 0;
  std::int32_t latitude = 0;
  std::int32_t heightMsl = 0;
};

PvtFields readPvt(const std::uint8_t* payload) {
  PvtFields f;
  f.utc.year = readU16(payload, kPvtYear);
  f.utc.month = readU8(payload, kPvtMonth);
  f.utc.day = readU8(payload, kPvtDay);
  f.utc.hour = readU8(payload, kPvtHour);
  f.utc.minute = readU8(payload, kPvtMinute);
  f.utc.second = readU8(payload, kPvtSecond);
  f.timeValid = (readU8(payload, kPvtValid) & kValidTimeMask) == kValidTimeMask;
  f.nano = readI32(payload, kPvtNano);
  f.fixType = readU8(payload, kPvtFixType);
  f.longitude = readI32(payload, kPvtLongitude);
  f.latitude = readI32(payload, kPvtLatitude);
  f.heightMsl = readI32(payload, kPvtHeightMsl);
  return f;
}

int millisecondsOf(std::int32_t nano) {
  const double clamped = std::max<std::int32_t>(nano, 0);
  return static_cast<int>(ui::roundHalfEven(clamped / kNanosecondsPerMillisecond));
}

}  // namespace

Navigation::Navigation(NavigationLabels labels, platform::SystemClock& clock,
                       platform::EventPump& pump, const ui::NumberLocale& locale)
    : labels_(labels), clock_(clock), pump_(pump), locale_(locale) {}

void Navigation::decodeNavPvt(const std::uint8_t* payload, Age age) {
  const PvtFields f = readPvt(payload);

  if (clockSetRequested && f.timeValid && age == Age::Current) {
    labels_.label13.setBorder(ui::BorderStyle::None);
    labels_.utc.setBorder(ui::BorderStyle::None);
    platform::UtcDateTime time = f.utc;
    time.millisecond = millisecondsOf(f.nano);
    clock_.setUtc(time);
  }

  latitude = f.latitude * kDegreesPerUnit;
  longitude = f.longitude * kDegreesPerUnit;
  altitude = f.heightMsl * kMetresPerUnit;
  fixType = f.fixType;

  CaptionText position;
  position.append(" ")
      .appendFixed(*latitude, kCoordinateDecimals, locale_)
      .append(", ")
      .appendFixed(*longitude, kCoordinateDecimals, locale_)
      .append(", ")
      .appendFixed(altitude, kAltitudeDecimals, locale_);
  labels_.gpsPosition.setCaption(position.view());
  pump_.processPendingEvents();

  positionReceived = true;

  if (!f.timeValid) {
    labels_.utc.setCaption(" Unknown");
    return;
  }
  CaptionText utc;
  utc.append(" ")
      .appendInteger(f.utc.year)
      .append(".")
      .appendTwoDigits(f.utc.month)
      .append(".")
      .appendTwoDigits(f.utc.day)
      .append(" ")
      .appendTwoDigits(f.utc.hour)
      .append(":")
      .appendTwoDigits(f.utc.minute)
      .append(":")
      .appendTwoDigits(f.utc.second);
  labels_.utc.setCaption(utc.view());
  pump_.processPendingEvents();
}

void Navigation::decodeNavClock(const std::uint8_t* payload) {
  clockDrift = readI32(payload, kClockDrift);
  clockDriftReceived = true;
}

void Navigation::clickUtc() {
  clockSetRequested = true;
  labels_.utc.setBorder(ui::BorderStyle::FixedSingle);
}

void Navigation::clickLabel13() {
  clockSetRequested = true;
  labels_.label13.setBorder(ui::BorderStyle::FixedSingle);
}

}  // namespace gpsdo::gnss
