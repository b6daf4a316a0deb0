// SPDX-License-Identifier: BSD-3-Clause
#include "sim/uhid/uhid_options.h"

#include <algorithm>

#include "build_config.h"

namespace gpsdo::sim::uhid {
namespace {

constexpr std::string_view kSimulate = "--simulate";
constexpr std::string_view kLog = "--log=";
constexpr std::string_view kOpenLog = "--open-log=";
constexpr std::string_view kUnrelated = "--unrelated=";
constexpr std::string_view kFault = "--fault=";
constexpr std::string_view kExtraReportId = "extra-report-id";

bool parseFault(std::string_view value, Fault& fault, std::string& error) {
  if (value == kExtraReportId) {
    fault = Fault::ExtraReportId;
    return true;
  }
  error = "unknown fault '" + std::string(value) + "' (known: extra-report-id)";
  return false;
}

// Only the vendor ID tells it from ours: a discovery that went by the product
// ID alone, or opened every node to ask, would be caught.
SimulatedDeviceSpec unrelatedDevice(std::string_view serialNumber) {
  SimulatedDeviceSpec deviceSpec;
  DeviceIdentity& identity = deviceSpec.identity;
  identity.vendorId = static_cast<std::uint16_t>(build::kVendorId + 1);
  identity.productId = build::kDualOutputProductId;
  identity.serialNumber = serialNumber;
  identity.path = "unrelated:" + identity.serialNumber;
  identity.manufacturer = "Another maker";
  identity.product = "Unrelated HID device";
  return deviceSpec;
}

bool parseArgument(std::string_view argument, UhidOptions& options, bool& simulated,
                   std::string& error) {
  if (argument == "--help" || argument == "-h") {
    options.help = true;
    return true;
  }
  if (argument == kSimulate || argument.starts_with(std::string(kSimulate) + "=")) {
    simulated = true;
    const std::string_view value = argument.substr(std::min(argument.size(), kSimulate.size() + 1));
    return parseSimulateOption(value, options.devices, error);
  }
  if (argument.starts_with(kLog)) {
    options.logPath = argument.substr(kLog.size());
    return true;
  }
  if (argument.starts_with(kOpenLog)) {
    options.openLogPath = argument.substr(kOpenLog.size());
    return true;
  }
  if (argument.starts_with(kUnrelated) && argument.size() > kUnrelated.size()) {
    options.unrelated.push_back(unrelatedDevice(argument.substr(kUnrelated.size())));
    return true;
  }
  if (argument.starts_with(kFault))
    return parseFault(argument.substr(kFault.size()), options.fault, error);
  error = "unknown argument '" + std::string(argument) + "'";
  return false;
}

}  // namespace

bool parseUhidOptions(const std::vector<std::string_view>& arguments, UhidOptions& options,
                      std::string& error) {
  bool simulated = false;
  for (const std::string_view argument : arguments) {
    if (!parseArgument(argument, options, simulated, error)) return false;
  }
  return simulated || parseSimulateOption("", options.devices, error);
}

std::string uhidUsage() {
  return "Usage: gpsdo-uhid-sim [--simulate[=DEVICES]] [--log=FILE] [--fault=extra-report-id]\n"
         "                      [--unrelated=SERIAL]... [--open-log=FILE]\n"
         "Presents simulated devices as real USB HID devices through /dev/uhid\n"
         "(needs root and the uhid module: sudo modprobe uhid).\n"
         "  --simulate[=DEVICES]  the devices, as for gpsdo-config --simulate\n"
         "  --log=FILE            write every Set Report received, one hex line each\n"
         "  --fault=extra-report-id\n"
         "                        send the report ID byte of the unnumbered reports\n"
         "                        (a broken device, for testing the test)\n"
         "  --unrelated=SERIAL    also present another maker's device (another vendor ID)\n"
         "  --open-log=FILE       write the serial number of a device each time the\n"
         "                        kernel reports its node opened (UHID_OPEN)\n"
         "Signals: SIGUSR1 unplugs all devices, or plugs them back in;\n"
         "SIGINT and SIGTERM unplug them and exit.\n\n" +
         simulateOptionHelp();
}

}  // namespace gpsdo::sim::uhid
