// SPDX-License-Identifier: BSD-3-Clause
#include "sim/simulation_options.h"

#include <charconv>
#include <cstdio>
#include <limits>
#include <optional>

#include "build_config.h"
#include "platform/text/quoted_text.h"

namespace gpsdo::sim {
namespace {

constexpr std::uint16_t kDefaultRelease = 0x0109;
constexpr int kMaxMajor = 127;
constexpr std::size_t kMaxSerialLength = 50;
constexpr std::size_t kGarbageBytesPerEpoch = 16;
constexpr std::uint8_t kShortBlockFormat = 0;

std::vector<std::string_view> split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
  parts.push_back(text.substr(start));
  return parts;
}

template <typename Number>
bool parseNumber(std::string_view text, Number& value, int base = 10) {
  const char* end = text.data() + text.size();
  const auto result = std::from_chars(text.data(), end, value, base);
  return !text.empty() && result.ec == std::errc{} && result.ptr == end;
}

bool parseFirmware(std::string_view text, std::uint16_t& release) {
  const std::size_t dot = text.find('.');
  if (dot == std::string_view::npos || text.size() - dot - 1 != 2) {
    return false;
  }
  int major = 0;
  unsigned minor = 0;
  if (!parseNumber(text.substr(0, dot), major) || major < 0 || major > kMaxMajor ||
      !parseNumber(text.substr(dot + 1), minor, 16)) {
    return false;
  }
  release = static_cast<std::uint16_t>(major * 256 + static_cast<int>(minor));
  return true;
}

bool validSerial(std::string_view text) {
  if (text.empty() || text.size() > kMaxSerialLength) {
    return false;
  }
  for (const char c : text) {
    if (c < ' ' || c > '~') {
      return false;
    }
  }
  return true;
}

// Cut and escaped: the option may hold anything.
std::string quoted(std::string_view text) {
  return platform::quotedValue(text);
}

// A flag NAME=N with N from 0 to the largest value of Number (decimal, or
// hexadecimal after 0x). Not this flag: false. Applied: true, error empty.
template <typename Number>
bool numberFlag(std::string_view flag, std::string_view name, Number& value, std::string& error) {
  if (flag.substr(0, name.size()) != name || flag.substr(name.size(), 1) != "=") return false;
  std::string_view text = flag.substr(name.size() + 1);
  const bool hex = text.substr(0, 2) == "0x" || text.substr(0, 2) == "0X";
  if (hex) text.remove_prefix(2);
  unsigned long long number = 0;
  const std::string range = "0-" + std::to_string(std::numeric_limits<Number>::max());
  if (text.empty() || text.find_first_not_of(hex ? "0123456789abcdefABCDEF" : "0123456789") !=
                          std::string_view::npos) {
    error = "flag " + quoted(flag) + ": expected a number " + range;
  } else if (!parseNumber(text, number, hex ? 16 : 10) ||
             number > std::numeric_limits<Number>::max()) {
    error = "flag " + quoted(flag) + ": out of range; expected " + range;
  } else {
    value = static_cast<Number>(number);
  }
  return true;
}

template <typename Number>
bool numberFlag(std::string_view flag, std::string_view name, std::optional<Number>& value,
                std::string& error) {
  Number number{};
  if (!numberFlag(flag, name, number, error)) return false;
  if (error.empty()) value = number;
  return true;
}

// Applies one flag; false, with error set, when it is unknown or its value is bad.
bool applyFlag(std::string_view flag, SimulatedDeviceSpec& deviceSpec, std::string& error) {
  if (flag == "shorted") {
    deviceSpec.statusByte = kStatusAntennaShorted;
  } else if (flag == "nosignal") {
    deviceSpec.statusByte = kStatusNoSignal;
  } else if (flag == "short-block") {
    deviceSpec.blockFormat = kShortBlockFormat;
  } else if (flag == "garbage") {
    deviceSpec.garbageBytesPerEpoch = kGarbageBytesPerEpoch;
  } else if (flag == "noserial") {
    deviceSpec.serialNumberUnreadable = true;
  } else if (!numberFlag(flag, "input", deviceSpec.identity.inputReportLength, error) &&
             !numberFlag(flag, "feature", deviceSpec.identity.featureReportLength, error) &&
             !numberFlag(flag, "gnss", deviceSpec.gnssMask, error) &&
             !numberFlag(flag, "dynmodel", deviceSpec.dynamicModel, error)) {
    error = "unknown flag " + quoted(flag) +
            "; expected shorted, nosignal, short-block, garbage, noserial, input=N, feature=N, "
            "gnss=N or dynmodel=N";
  }
  return error.empty();
}

std::string defaultSerial(std::size_t index) {
  char text[16];
  std::snprintf(text, sizeof text, "SN%04zu", index + 1);
  return text;
}

SimulatedDeviceSpec defaultSpec(std::size_t index) {
  SimulatedDeviceSpec deviceSpec;
  deviceSpec.identity.path = "sim:" + std::to_string(index);
  deviceSpec.identity.vendorId = build::kVendorId;
  deviceSpec.identity.productId = build::kDualOutputProductId;
  deviceSpec.identity.releaseNumber = kDefaultRelease;
  deviceSpec.identity.serialNumber = defaultSerial(index);
  return deviceSpec;
}

bool parseDevice(std::string_view text, std::size_t index, SimulatedDeviceSpec& deviceSpec,
                 std::string& error) {
  const std::string where = "device " + std::to_string(index + 1) + " (" + quoted(text) + "): ";
  const std::vector<std::string_view> fields = split(text, ':');
  deviceSpec = defaultSpec(index);
  if (fields[0] == "single") {
    deviceSpec.identity.productId = build::kSingleOutputProductId;
  } else if (fields[0] != "dual") {
    error = where + "unknown model " + quoted(fields[0]) + "; expected dual or single";
    return false;
  }
  if (fields.size() > 1 && !fields[1].empty() &&
      !parseFirmware(fields[1], deviceSpec.identity.releaseNumber)) {
    error = where + "bad firmware " + quoted(fields[1]) +
            "; expected MAJOR.MINOR as the window shows it, e.g. 1.09 or 1.0A";
    return false;
  }
  if (fields.size() > 2 && !fields[2].empty()) {
    if (!validSerial(fields[2])) {
      error = where + "bad serial number " + quoted(fields[2]) +
              "; expected 1 to 50 printable characters";
      return false;
    }
    deviceSpec.identity.serialNumber = std::string(fields[2]);
  }
  for (std::size_t i = 3; i < fields.size(); ++i) {
    if (!applyFlag(fields[i], deviceSpec, error)) {
      error = where + error;
      return false;
    }
  }
  return true;
}

}  // namespace

bool parseSimulateOption(std::string_view value, std::vector<SimulatedDeviceSpec>& devices,
                         std::string& error) {
  std::vector<SimulatedDeviceSpec> parsed;
  if (value.empty()) {
    parsed.push_back(defaultSpec(0));
  } else {
    const std::vector<std::string_view> items = split(value, ',');
    parsed.resize(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      if (!parseDevice(items[i], i, parsed[i], error)) {
        error = "--simulate: " + error;
        return false;
      }
    }
  }
  devices = std::move(parsed);
  return true;
}

void applySimulatedDeviceSpec(SimulatedDevice& device, const SimulatedDeviceSpec& deviceSpec) {
  device.statusByte = deviceSpec.statusByte;
  device.settings.blockFormat = deviceSpec.blockFormat;
  device.faults.garbageBytesPerEpoch = deviceSpec.garbageBytesPerEpoch;
  if (deviceSpec.gnssMask) device.settings.gnssMask = *deviceSpec.gnssMask;
  if (deviceSpec.dynamicModel) device.settings.dynamicModel = *deviceSpec.dynamicModel;
  device.faults.failSerialNumber = deviceSpec.serialNumberUnreadable;
}

void addSimulatedDevices(SimulatedBackend& backend,
                         const std::vector<SimulatedDeviceSpec>& devices) {
  for (const SimulatedDeviceSpec& deviceSpec : devices) {
    applySimulatedDeviceSpec(backend.addDevice(deviceSpec.identity), deviceSpec);
  }
}

std::string simulateOptionHelp() {
  return "Simulated devices instead of real ones. DEVICES is a comma-separated list\n"
         "of MODEL[:FIRMWARE[:SERIAL[:FLAG]...]]:\n"
         "  MODEL     dual (two outputs) or single (one output)\n"
         "  FIRMWARE  version as the window shows it: MAJOR.MINOR with two hexadecimal\n"
         "            digits of minor, e.g. 1.02, 1.07, 1.09 (default), 1.0A\n"
         "  SERIAL    serial number (default SN0001, SN0002, ... by position)\n"
         "  FLAG      any of these, each after its own colon:\n"
         "              shorted      antenna shorted\n"
         "              nosignal     no satellite signal\n"
         "              short-block  settings read back in the short format\n"
         "              garbage      noise bytes between the receiver's messages\n"
         "              noserial     serial number unreadable\n"
         "              input=N      input report length in bytes (default 64)\n"
         "              feature=N    feature report length in bytes (default 64)\n"
         "              gnss=N       satellite-system mask held (0-255, 0x.. for hex;\n"
         "                           default 0x47: GPS, SBAS, Galileo, GLONASS)\n"
         "              dynmodel=N   dynamic-model code held (0-255; default 2)\n"
         "An empty field keeps its default. Without DEVICES: one dual-output device\n"
         "on firmware 1.09. Example:\n"
         "  --simulate=dual:1.09:SN0001,single:1.07:SN0002,dual:1.09:SN0003:shorted\n";
}

}  // namespace gpsdo::sim
