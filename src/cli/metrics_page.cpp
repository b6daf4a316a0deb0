// SPDX-License-Identifier: BSD-3-Clause
#include "cli/metrics_page.h"

#include <charconv>
#include <functional>
#include <optional>

namespace gpsdo::cli {
namespace {

// Backslash, double quote and line feed are escaped in label values.
std::string labelValue(const std::string& value) {
  std::string escaped;
  for (const char c : value) {
    if (c == '\\' || c == '"') {
      escaped += '\\';
      escaped += c;
    } else if (c == '\n') {
      escaped += "\\n";
    } else {
      escaped += c;
    }
  }
  return '"' + escaped + '"';
}

// Enough digits to give the double back, and no exponent for whole hertz.
std::string number(double value) {
  constexpr int kDigits = 17;
  char buffer[64];
  const auto result =
      std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, kDigits);
  return std::string(buffer, result.ptr);
}

struct Family {
  const char* name;
  const char* help;
  // The sample of one device: extra labels and value, or nothing.
  std::function<void(const DeviceSnapshot&, std::string& page, const std::string& name)> samples;
};

std::string serialLabel(const DeviceSnapshot& d) {
  return "serial=" + labelValue(d.serialNumber);
}

void sample(std::string& page, const std::string& name, const std::string& labels, double value) {
  page += name + "{" + labels + "} " + number(value) + "\n";
}

// A gauge of the live state, only for a connected device.
Family liveGauge(const char* name, const char* help, double (*value)(const LiveReading&)) {
  return {name, help, [value](const DeviceSnapshot& d, std::string& page, const std::string& n) {
            if (d.live) sample(page, n, serialLabel(d), value(*d.live));
          }};
}

// A gauge of the status byte, only once the device has sent one.
Family statusGauge(const char* name, const char* help, std::optional<bool> LiveReading::*reading) {
  return {name, help, [reading](const DeviceSnapshot& d, std::string& page, const std::string& n) {
            if (!d.live) return;
            const std::optional<bool>& known = (*d.live).*reading;
            if (known) sample(page, n, serialLabel(d), *known ? 1 : 0);
          }};
}

double hertz(const device::FrequencyWords& words) {
  return device::decodeFrequency(words.fraction, words.integer);
}

void frequencySamples(const DeviceSnapshot& d, std::string& page, const std::string& name) {
  if (!d.settings) return;
  const auto one = [&](const std::optional<FrequencyReading>& reading, const char* output) {
    if (reading && reading->words) {
      sample(page, name, serialLabel(d) + ",output=\"" + output + "\"", hertz(*reading->words));
    }
  };
  one(d.settings->out1, "out1");
  one(d.settings->out2, "out2");
}

const std::vector<Family>& families() {
  static const std::vector<Family> table{
      {"gpsdo_connected", "1 while the device is connected, 0 while it is gone.",
       [](const DeviceSnapshot& d, std::string& page, const std::string& n) {
         sample(page, n, serialLabel(d), d.connected ? 1 : 0);
       }},
      {"gpsdo_device_info", "Model and firmware of the device (always 1).",
       [](const DeviceSnapshot& d, std::string& page, const std::string& n) {
         if (!d.connected) return;
         sample(page, n,
                serialLabel(d) + ",model=" + labelValue(d.model) +
                    ",firmware=" + labelValue(d.firmware),
                1);
       }},
      statusGauge("gpsdo_gnss_lock", "1 while the device reports a GPS signal (GPS signal OK).",
                  &LiveReading::signalOk),
      statusGauge("gpsdo_antenna_ok", "0 while the device reports its antenna shorted.",
                  &LiveReading::antennaOk),
      {"gpsdo_fix_type",
       "Fix type of the last NAV-PVT: 0 none, 1 dead reckoning, 2 2D, 3 3D, 4 GNSS and dead "
       "reckoning, 5 time only.",
       [](const DeviceSnapshot& d, std::string& page, const std::string& n) {
         if (d.live && d.live->fixType) sample(page, n, serialLabel(d), *d.live->fixType);
       }},
      liveGauge("gpsdo_satellites", "Satellites in the last NAV-SAT with a signal bar.",
                [](const LiveReading& l) { return static_cast<double>(l.satellites); }),
      liveGauge("gpsdo_average_cno_dbhz", "Average C/N0 of those satellites, in dB-Hz.",
                [](const LiveReading& l) { return static_cast<double>(l.averageCno); }),
      liveGauge("gpsdo_clock_drift_seconds_per_second",
                "Receiver clock drift of the last NAV-CLOCK.",
                // NAV-CLOCK gives ns/s; Prometheus wants base units.
                [](const LiveReading& l) { return static_cast<double>(l.clockDrift) * 1e-9; }),
      {"gpsdo_output_frequency_hertz", "Output frequency that the device holds, in hertz.",
       frequencySamples},
  };
  return table;
}

}  // namespace

std::string metricsPage(const std::vector<DeviceSnapshot>& devices) {
  std::string page;
  for (const Family& family : families()) {
    page += std::string("# HELP ") + family.name + " " + family.help + "\n";
    page += std::string("# TYPE ") + family.name + " gauge\n";
    for (const DeviceSnapshot& device : devices) family.samples(device, page, family.name);
  }
  return page;
}

}  // namespace gpsdo::cli
