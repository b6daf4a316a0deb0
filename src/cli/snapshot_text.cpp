// SPDX-License-Identifier: BSD-3-Clause
#include "cli/snapshot_text.h"

#include <charconv>
#include <iomanip>
#include <sstream>

#include "platform/text/quoted_text.h"

namespace gpsdo::cli {
namespace {

// Writes device readings for people: aligned label and value lines, a tab-separated row for
// listings, and one joined line for the live state. printSnapshot writes the identity and then
// hands over to printSettings and printLive for the parts that are present. printLive and liveLine
// share positionText and figure, so both show those values alike. A missing setting reads "n/a",
// while a missing live figure reads "-".
constexpr int kNameWidth = 16;

void line(std::ostream& out, const std::string& name, const std::string& value) {
  // setw is a minimum and applies only to the label. "OUT1 low power:" takes 15 of the 16 columns
  // and leaves one space; a label of 16 characters with its colon would touch the value.
  out << std::left << std::setw(kNameWidth) << (name + ":") << platform::shownText(value) << '\n';
}

std::string onOff(bool on) {
  return on ? "on" : "off";
}

std::string onOff(const std::optional<bool>& on, const char* absent) {
  return on ? onOff(*on) : absent;
}

std::string frequencyText(const std::optional<FrequencyReading>& reading, const char* absent) {
  // With shown "10" and exact "10", no difference gives "10 (exact 10 Hz)", and a difference of
  // "0" gives "10 Hz (exact 10 Hz, difference 0 Hz)". The shown text gets its unit only when there
  // is a difference.
  if (!reading) return absent;
  std::string text = reading->shown.empty() ? "-" : reading->shown;
  if (!reading->exact) return text;
  if (reading->difference) text += " Hz";
  text += " (exact " + *reading->exact + " Hz";
  if (reading->difference) text += ", difference " + *reading->difference + " Hz";
  return text + ")";
}

std::string joined(const std::vector<std::string>& names) {
  std::string text;
  // The comma goes in only once text has content, so "A" and "B" give "A,B" with none at the ends.
  // An empty list ends as "none", apart from the caller's "n/a" for an absent one.
  for (const std::string& name : names) text += (text.empty() ? "" : ",") + name;
  return text.empty() ? "none" : text;
}

// A decimal point under every locale: the C library's may give a comma.
std::string fixed(double value, int decimals) {
  char buffer[64];
  const auto [end, error] =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
  // to_chars writes no terminator, so the string is built from the range up to end. A value too
  // long for the 64 characters, such as 1e100 in fixed notation, fails and becomes "-".
  return error == std::errc() ? std::string(buffer, end) : std::string("-");
}

std::string positionText(const LiveReading& live) {
  // Both coordinates are needed; one alone still counts as no fix.
  if (!live.latitude || !live.longitude) return "no fix";
  return fixed(*live.latitude, 6) + ", " + fixed(*live.longitude, 6) + ", " +
         fixed(live.altitude.value_or(0), 0) + " m";
}

// A figure not received yet is "-", not a zero.
template <typename T>
std::string figure(const std::optional<T>& value, const char* unit = "") {
  // The unit is joined to a present value only, so a missing one is a bare "-".
  return value ? std::to_string(*value) + unit : "-";
}

}  // namespace

void printListedDevice(std::ostream& out, const ListedDevice& device) {
  using platform::shownText;
  out << shownText(device.serialNumber) << '\t' << device.model << '\t'
      << shownText(device.firmware) << '\t' << shownText(device.path) << '\n';
}

void printSettings(std::ostream& out, const SettingsReading& s) {
  constexpr const char* kLacks = "n/a";
  line(out, "OUT1", frequencyText(s.out1, kLacks));
  line(out, "OUT2", frequencyText(s.out2, kLacks));
  line(out, "Outputs", onOff(s.outputs, kLacks));
  line(out, "1PPS", onOff(s.pps, kLacks));
  line(out, "NMEA", onOff(s.nmea, kLacks));
  line(out, "FLL", onOff(s.fll, kLacks));
  line(out, "OUT1 low power", onOff(s.out1LowPower, kLacks));
  line(out, "OUT2 low power", onOff(s.out2LowPower, kLacks));
  line(out, "GNSS", s.gnss ? joined(*s.gnss) : kLacks);
  line(out, "GNSS mask", s.gnssMask ? gnssMaskText(*s.gnssMask) : kLacks);
  line(out, "Dynamic model", s.dynmodel.value_or(kLacks));
  line(out, "Dynmodel code", s.dynamicModelCode ? std::to_string(*s.dynamicModelCode) : kLacks);
  // The label column has no room for "Antenna current".
  line(out, "Antenna",
       s.antennaCurrent ? "current reading " + std::to_string(*s.antennaCurrent) : kLacks);
}

void printLive(std::ostream& out, const LiveReading& live) {
  line(out, "Status", live.status.empty() ? "-" : live.status);
  line(out, "UTC", live.utc.value_or("-"));
  line(out, "Position", positionText(live));
  line(out, "Satellites", figure(live.satellites));
  line(out, "Average C/N0", figure(live.averageCno, " dB-Hz"));
  line(out, "Clock drift", figure(live.clockDrift, " ns/s"));
}

void printSnapshot(std::ostream& out, const DeviceSnapshot& snapshot) {
  line(out, "Serial number", snapshot.serialNumber);
  // A disconnected device gets just two lines, its serial number and "Connected: no"; a connected
  // one has no such line.
  if (!snapshot.connected) {
    line(out, "Connected", "no");
    return;
  }
  line(out, "Model", snapshot.model);
  line(out, "Manufacturer", snapshot.manufacturer);
  line(out, "Product", snapshot.product);
  line(out, "Firmware", snapshot.firmware);
  line(out, "Path", snapshot.path);
  // An absent part prints nothing here, where the JSON form writes null.
  if (snapshot.settings) printSettings(out, *snapshot.settings);
  if (snapshot.live) printLive(out, *snapshot.live);
}

// The result has no line end, so the caller can put a prefix before it and must end the line
// itself.
std::string liveLine(const LiveReading& live) {
  std::ostringstream text;
  text << (live.status.empty() ? "-" : live.status) << "; UTC " << live.utc.value_or("-")
       << "; position " << positionText(live) << "; satellites " << figure(live.satellites)
       << "; C/N0 " << figure(live.averageCno, " dB-Hz") << "; drift "
       << figure(live.clockDrift, " ns/s");
  return text.str();
}

}  // namespace gpsdo::cli
