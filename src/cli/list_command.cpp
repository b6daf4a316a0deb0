// SPDX-License-Identifier: BSD-3-Clause
#include <QJsonArray>
#include <QJsonDocument>

#include "cli/commands.h"
#include "cli/device_listing.h"
#include "cli/snapshot_json.h"
#include "cli/snapshot_text.h"
#include "platform/text/quoted_text.h"

namespace gpsdo::cli {

void describeList(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("Lists every attached supported device: serial number, model (dual or "
                     "single), firmware and path, one per line separated by tabs. Devices that "
                     "share a serial number are each listed; --serial cannot pick one of them."));
  addJsonOption(parser);
}

int runList(CommandContext& context) {
  const DeviceList list = listDevices(context.hid, context.devices);
  std::vector<ListedDevice> devices = list.devices;
  if (context.serialNumber) {
    std::erase_if(devices,
                  [&](const ListedDevice& d) { return d.serialNumber != *context.serialNumber; });
  }
  std::ostream& out = context.runtime.out;
  if (context.isSet("json")) {
    QJsonArray array;
    for (const ListedDevice& device : devices) array.append(listedDeviceJson(device));
    out << QJsonDocument(array).toJson(QJsonDocument::Indented).toStdString() << std::flush;
  } else {
    for (const ListedDevice& device : devices) printListedDevice(out, device);
    out << std::flush;
  }
  if (list.accessDenied) return accessDenied(context);
  if (devices.empty()) {
    return context.fail(ExitCode::NoDevice, context.serialNumber
                                                ? "no device with serial number " +
                                                      platform::quotedValue(*context.serialNumber) +
                                                      " is attached"
                                                : noDeviceListed(list));
  }
  return toInt(ExitCode::Success);
}

}  // namespace gpsdo::cli
