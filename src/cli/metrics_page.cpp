// SPDX-License-Identifier: BSD-3-Clause
#include "cli/metrics_page.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>

#include "build_config.h"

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

// The shortest text that reads back as the same double; whole hertz without
// an exponent.
std::string number(double value) {
  // Below 1e15 a double holds whole numbers exactly (the limit is 2^53, about 9e15), so the fixed
  // form shows no digits that the value does not have.
  constexpr double kLargestPlain = 1e15;
  // Large enough for both forms: fixed has at most 15 digits and a sign, and the shortest general
  // form of a double stays under 30 characters. That is why result.ec is not looked at.
  char buffer[64];
  // 10000000 passes both tests and is written out in full, not as 1e+07; 0.5 fails the second. NaN
  // and infinity fail the first and take the general form, which writes them as nan and inf.
  const auto format = std::abs(value) < kLargestPlain && value == std::trunc(value)
                          ? std::chars_format::fixed
                          : std::chars_format::general;
  const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, format);
  return std::string(buffer, result.ptr);
}

// One metric of the page. metricsPage writes the header once from name and help, then lets samples
// append no line, one or several for each device. name and help are kept as bare pointers, so they
// must outlive the table, as the literals in families() do.
struct Family {
  const char* name;
  const char* help;
  // The sample of one device: extra labels and value, or nothing.
  std::function<void(const DeviceSnapshot&, std::string& page, const std::string& name)> samples;
  // The value for a device of --serial not attached yet, if it has one.
  std::optional<int> awaited = std::nullopt;
};

// Written once per metric, even when no device has a value for it. The help text goes out as it
// stands, so it must hold no line feed.
void header(std::string& page, const char* name, const char* help) {
  page += std::string("# HELP ") + name + " " + help + "\n";
  page += std::string("# TYPE ") + name + " gauge\n";
}

// Comes without braces, so that a caller can append further labels after a comma.
std::string serialLabel(const DeviceSnapshot& d) {
  return "serial=" + labelValue(d.serialNumber);
}

// labels must arrive joined by commas, with their values already escaped by labelValue.
void sample(std::string& page, const std::string& name, const std::string& labels, double value) {
  page += name + "{" + labels + "} " + number(value) + "\n";
}

// A gauge of the live state, only for a connected device that has received it.
template <typename T>
Family liveGauge(const char* name, const char* help, std::optional<T> LiveReading::*reading,
                 double scale = 1) {
  return {name, help,
          [reading, scale](const DeviceSnapshot& d, std::string& page, const std::string& n) {
            // A value that is not known leaves its series out. A 0 would look like a real reading,
            // such as a fix type of none.
            if (!d.live) return;
            const std::optional<T>& known = (*d.live).*reading;
            // The cast lets integer and floating-point readings share this template. With the
            // default scale of 1 the value goes out unchanged.
            if (known) sample(page, n, serialLabel(d), static_cast<double>(*known) / scale);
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

// The decoder takes the fraction word first, then the integer word.
double hertz(const device::FrequencyWords& words) {
  return device::decodeFrequency(words.fraction, words.integer);
}

// Gives up to two series per device, told apart by the output label. An output without a reading,
// or whose reading holds no words, is skipped by itself, so out2 still appears when out1 is
// unknown.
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

// Built on the first call and kept for the life of the process. The order of the entries is their
// order on the page. An entry that ends in 0 also gets a series for each awaited serial number;
// the others leave awaited empty.
const std::vector<Family>& families() {
  static const std::vector<Family> table{
      {"gpsdo_connected",
       "1 while the device is connected, 0 while it is gone or not attached yet.",
       [](const DeviceSnapshot& d, std::string& page, const std::string& n) {
         sample(page, n, serialLabel(d), d.connected ? 1 : 0);
       },
       0},
      {"gpsdo_device_seen",
       "1 once the device has been attached since the exporter started, 0 for a device of "
       "--serial not attached yet.",
       [](const DeviceSnapshot& d, std::string& page, const std::string& n) {
         // A device with a snapshot has been seen, so the value is a constant here. The 0 comes
         // from the awaited value below, through metricsPage.
         sample(page, n, serialLabel(d), 1);
       },
       0},
      {"gpsdo_device_info", "Model and firmware of the device (always 1).",
       [](const DeviceSnapshot& d, std::string& page, const std::string& n) {
         // The model and firmware series ends while the device is gone, whereas gpsdo_connected
         // goes on with 0 for the same snapshot.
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
      liveGauge("gpsdo_fix_type",
                "Fix type of the last NAV-PVT: 0 none, 1 dead reckoning, 2 2D, 3 3D, 4 GNSS and "
                "dead reckoning, 5 time only.",
                &LiveReading::fixType),
      liveGauge("gpsdo_satellites", "Satellites in the last NAV-SAT with a signal bar.",
                &LiveReading::satellites),
      liveGauge("gpsdo_average_cno_dbhz", "Average C/N0 of those satellites, in dB-Hz.",
                &LiveReading::averageCno),
      // NAV-CLOCK gives ns/s; Prometheus wants base units. A division gives
      // the double nearest to the decimal value (1.15e-07, not 1.1500000000000001e-07).
      liveGauge("gpsdo_clock_drift_seconds_per_second",
                "Receiver clock drift of the last NAV-CLOCK.", &LiveReading::clockDrift, 1e9),
      {"gpsdo_output_frequency_hertz", "Output frequency that the device holds, in hertz.",
       frequencySamples},
  };
  return table;
}

// Series without a serial label, there whatever is attached: absent() and
// == 0 can tell a silent exporter from one without devices.
void exporterSamples(std::string& page, const std::vector<DeviceSnapshot>& devices) {
  header(page, "gpsdo_exporter_build_info",
         "Version of the gpsdo-cli serving the page (always 1).");
  // labelValue brings its own quotes, so none are written here.
  page += std::string("gpsdo_exporter_build_info{version=") + labelValue(build::kVersion) + "} 1\n";
  header(page, "gpsdo_devices_connected", "Devices served here that are connected now.");
  // Counts connected snapshots, not all of them: two devices of which one is unplugged give 1, and
  // an empty list gives 0.
  const auto connected = std::count_if(devices.begin(), devices.end(),
                                       [](const DeviceSnapshot& d) { return d.connected; });
  page += "gpsdo_devices_connected " + std::to_string(connected) + "\n";
}

}  // namespace

// Goes metric by metric and, within each, device by device, because the format wants all lines of
// one metric together under its header. With A connected and B awaited, gpsdo_connected has A at 1
// and B at 0, while gpsdo_satellites has at most a line for A.
std::string metricsPage(const std::vector<DeviceSnapshot>& devices,
                        const std::vector<std::string>& awaited) {
  std::string page;
  exporterSamples(page, devices);
  for (const Family& family : families()) {
    header(page, family.name, family.help);
    for (const DeviceSnapshot& device : devices) family.samples(device, page, family.name);
    // Asks whether there is a value, not whether it is nonzero: the 0 of gpsdo_connected passes.
    if (!family.awaited) continue;
    for (const std::string& serial : awaited) {
      // A serial number in both lists would give the same series twice in one page, so awaited
      // must not name a device that has a snapshot.
      sample(page, family.name, "serial=" + labelValue(serial), *family.awaited);
    }
  }
  return page;
}

}  // namespace gpsdo::cli
