// SPDX-License-Identifier: BSD-3-Clause
#include "cli/device_snapshot.h"

#include <array>
#include <cctype>
#include <cmath>
#include <utility>

#include "cli/device_listing.h"
#include "cli/device_session.h"
#include "device/exact_frequency.h"
#include "gnss/navigation.h"
#include "gnss/satellite_chart.h"
#include "ui/receiver_option_handlers.h"

namespace gpsdo::cli {
namespace {

constexpr std::uint8_t kAntennaOkBit = 0x04;
constexpr std::uint8_t kSignalOkBit = 0x01;

struct NamedBit {
  const char* name;
  std::uint8_t bit;
};
constexpr std::array<NamedBit, 5> kGnssBits{{{"gps", ui::kMaskGps},
                                             {"sbas", ui::kMaskSbas},
                                             {"galileo", ui::kMaskGalileo},
                                             {"beidou", ui::kMaskBeiDou},
                                             {"glonass", ui::kMaskGlonass}}};

struct NamedCode {
  const char* name;
  std::uint8_t code;
};
constexpr std::array<NamedCode, 3> kDynamicModels{{{"stationary", ui::kDynamicModelStationary},
                                                   {"portable", ui::kDynamicModelPortable},
                                                   {"airborne", ui::kDynamicModelAirborne}}};

// Device values on the window begin with a space.
std::string shownValue(const std::string& caption) {
  return caption.empty() || caption[0] != ' ' ? caption : caption.substr(1);
}

std::optional<FrequencyReading> frequencyReading(
    const std::string& shown, const std::optional<device::FrequencyWords>& words) {
  if (shown.empty() && !words) return std::nullopt;
  FrequencyReading reading{shown, std::nullopt, std::nullopt, std::nullopt, words};
  if (words) {
    reading.exact = device::exactFrequencyText(*words);
    reading.shortest = device::shortestFrequencyText(*words);
    reading.difference = device::exactDifference(*reading.exact, shown);
  }
  return reading;
}

// NAV-PVT's units: 1e-7 degrees, millimetres.
constexpr int kCoordinateDecimals = 7;
constexpr int kAltitudeDecimals = 3;

// 2D, 3D, and GNSS with dead reckoning; not dead reckoning alone, nor time only.
bool hasPositionFix(std::uint8_t fixType) {
  return fixType >= 2 && fixType <= 4;
}

// The double nearest to the receiver's decimal value, so that the shortest
// text that reads back as it is that decimal (52.1, not 52.100000000000001).
double nearestDecimal(double value, int decimals) {
  const double scale = std::pow(10.0, decimals);
  return std::round(value * scale) / scale;
}

// "2024.03.05 14:07:09" as the window shows it, in ISO 8601.
std::optional<std::string> isoUtc(const std::string& shown) {
  constexpr std::size_t kLength = 19;
  if (shown.size() != kLength || shown[4] != '.' || shown[7] != '.' || shown[10] != ' ')
    return std::nullopt;
  std::string iso = shown;
  iso[4] = '-';
  iso[7] = '-';
  iso[10] = 'T';
  return iso + "Z";
}

SettingsReading settingsReading(DeviceSession& session) {
  const ui::MainWindow& w = session.window();
  const device::DeviceLinkState& link = session.frm().link();
  const bool single = link.productId == session.devices().singleOutputProductId;
  const auto block = readSettings(session);
  SettingsReading s;
  s.out1 = frequencyReading(w.Out1Freq.text(), block ? block->out1Words : std::nullopt);
  // The single-output model sends OUT1's words to both outputs; it has no OUT2 of its own.
  if (!single)
    s.out2 = frequencyReading(w.Out2Freq.text(), block ? block->out2Words : std::nullopt);
  if (!block) return s;
  s.outputs = w.OUT1EN.checked();
  if (block->format != device::kFullSettingsFormat) return s;
  if (!single) s.pps = w.PPS.checked();
  if (block->nmea && !single) s.nmea = w.NMEA.checked();
  s.fll = w.FLL.checked();
  const bool out1Frequency = !w.PPS.checked() && !w.NMEA.checked();
  if (block->out1LowPower && out1Frequency) s.out1LowPower = w.Out1power.checked();
  if (block->out2LowPower && !single) s.out2LowPower = w.Out2power.checked();
  if (block->gnssMask && block->dynamicModelCode) {
    s.gnss = gnssNames(ui::gnssMaskOfBoxes(w));
    s.dynmodel = lowerCase(w.dynmodel.text());
    s.gnssMask = block->gnssMask;
    s.dynamicModelCode = block->dynamicModelCode;
  }
  if (link.antennaCurrent >= 0) s.antennaCurrent = link.antennaCurrent;
  return s;
}

LiveReading liveReading(const app::FrmMain& frm) {
  const ui::MainWindow& w = frm.window();
  const gnss::Navigation& nav = frm.navigation();
  LiveReading live;
  live.status = shownValue(w.Status.caption());
  const std::uint8_t flags = frm.link().statusFlags;
  // The Status line stays empty until the first input report.
  if (!live.status.empty()) {
    live.antennaOk = (flags & kAntennaOkBit) != 0;
    live.signalOk = *live.antennaOk && (flags & kSignalOkBit) != 0;
  }
  live.utc = isoUtc(shownValue(w.UTC.caption()));
  if (nav.positionReceived && nav.latitude && nav.longitude) {
    live.fixType = nav.fixType;
    if (hasPositionFix(nav.fixType)) {
      live.latitude = nearestDecimal(*nav.latitude, kCoordinateDecimals);
      live.longitude = nearestDecimal(*nav.longitude, kCoordinateDecimals);
      live.altitude = nearestDecimal(nav.altitude, kAltitudeDecimals);
    }
  }
  const gnss::SatelliteChart& chart = frm.chart();
  if (chart.navSatReceived()) {
    live.satellites = chart.satelliteCount();
    if (chart.satelliteCount() > 0) live.averageCno = chart.averageCno();
  }
  if (nav.clockDriftReceived) live.clockDrift = nav.clockDrift;
  return live;
}

}  // namespace

DeviceSnapshot takeSnapshot(DeviceSession& session) {
  const app::FrmMain& frm = session.frm();
  const ui::MainWindow& w = frm.window();
  const device::DeviceLinkState& link = frm.link();
  DeviceSnapshot snapshot;
  snapshot.serialNumber = session.serialNumber();
  snapshot.connected = link.deviceFound;
  if (!snapshot.connected) return snapshot;
  snapshot.path = link.devicePath;
  snapshot.model = modelName(session.devices(), link.productId);
  snapshot.manufacturer = shownValue(w.lblManuf.caption());
  snapshot.product = shownValue(w.lblProduct.caption());
  snapshot.firmware = link.firmwareVersionText;
  if (link.settingsLoaded) snapshot.settings = settingsReading(session);
  snapshot.live = liveReading(frm);
  return snapshot;
}

std::optional<device::DecodedSettings> readSettings(DeviceSession& session) {
  const device::DeviceLinkState& link = session.frm().link();
  device::FeatureProtocol protocol(session.hid(), link);
  std::vector<std::uint8_t> block;
  if (!protocol.readSettingsBlock(block)) return std::nullopt;
  return device::decodeSettingsBlock(block, link.firmwareMajor, link.firmwareMinor);
}

std::string lowerCase(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

std::vector<std::string> gnssNames(std::uint8_t mask) {
  std::vector<std::string> names;
  for (const NamedBit& system : kGnssBits) {
    if ((mask & system.bit) != 0) names.emplace_back(system.name);
  }
  return names;
}

std::optional<std::uint8_t> gnssMaskOf(const std::vector<std::string>& names) {
  std::uint8_t mask = 0;
  for (const std::string& name : names) {
    bool known = false;
    for (const NamedBit& system : kGnssBits) {
      if (name == system.name) {
        mask |= system.bit;
        known = true;
      }
    }
    if (!known) return std::nullopt;
  }
  return mask;
}

std::string gnssMaskText(std::uint8_t mask) {
  const char* digits = "0123456789ABCDEF";
  return std::string("0x") + digits[mask >> 4] + digits[mask & 0xF];
}

std::optional<std::uint8_t> dynamicModelCodeOf(const std::string& name) {
  for (const NamedCode& model : kDynamicModels) {
    if (name == model.name) return model.code;
  }
  return std::nullopt;
}

std::optional<std::string> dynamicModelNameOf(std::uint8_t code) {
  for (const NamedCode& model : kDynamicModels) {
    if (code == model.code) return model.name;
  }
  return std::nullopt;
}

}  // namespace gpsdo::cli
