// SPDX-License-Identifier: BSD-3-Clause
#include <memory>

#include "cli/commands.h"
#include "cli/device_fleet.h"
#include "cli/fleet_sharing.h"
#include "cli/metrics_page.h"
#include "platform/text/quoted_text.h"
#include "share/host_endpoint.h"
#include "share/listen_address.h"
#include "share/metrics_server.h"

namespace gpsdo::cli {
namespace {

// An endpoint option, checked before any device is opened: a host that is not
// an address is the caller's mistake, not a failure to listen.
std::optional<share::ListenAddress> endpointOption(const CommandContext& context, const char* name,
                                                   std::string& error) {
  auto address = share::parseListenAddress(context.value(name).toStdString(), error);
  // An unusable host is turned into an empty result, so that both kinds of failure get the
  // option's name in front below.
  if (address && share::hostAddress(address->host).isNull()) {
    error = "not an address: " + platform::quotedValue(address->host);
    address.reset();
  }
  if (!address) error = std::string("--") + name + ": " + error;
  return address;
}

// Every --serial, once each: an exporter may follow several named devices.
std::vector<std::string> namedSerials(const CommandContext& context) {
  // Keeps the first of each and their order: A, B, A becomes A, B.
  QStringList values = context.parser.values(QStringLiteral("serial"));
  values.removeDuplicates();
  std::vector<std::string> serials;
  for (const QString& value : values) serials.push_back(value.toStdString());
  return serials;
}

}  // namespace

void describeServe(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Serves every attached device (or those of --serial, which --metrics takes more than once) "
      "until interrupted, following devices that come and go. --metrics answers GET /metrics in "
      "the Prometheus text format, one series per device labelled by serial number, each device "
      "of --serial from the start. --ubx serves the receiver's UBX stream "
      "of one device (--serial, or the only one attached) to TCP clients such as gpsd "
      "(tcp://127.0.0.1:PORT). ADDRESS defaults to 127.0.0.1 (loopback "
      "only); PORT 0 takes a free port. The address served is printed on the first line."));
  parser.addOption({QStringLiteral("metrics"),
                    QStringLiteral("Serve the metrics page on [ADDRESS:]PORT."),
                    QStringLiteral("[ADDRESS:]PORT")});
  parser.addOption({QStringLiteral("ubx"),
                    QStringLiteral("Serve the receiver's UBX stream on [ADDRESS:]PORT."),
                    QStringLiteral("[ADDRESS:]PORT")});
  parser.addOption({QStringLiteral("ubx-writable"),
                    QStringLiteral("Pass whole UBX frames from --ubx clients on to the receiver, "
                                   "one per feature report.")});
}

// Checks all options first and answers a mistake with Usage before a device is chosen. Then the
// fleet is set up, --ubx sharing and the metrics server are started as asked, and runUntilStopped
// takes over. The fleet must be declared before both, as they use it and are destroyed first.
int runServe(CommandContext& context) {
  const bool ubx = context.isSet("ubx");
  if (!context.isSet("metrics") && !ubx) {
    return context.fail(ExitCode::Usage,
                        "serve needs --metrics [ADDRESS:]PORT or --ubx [ADDRESS:]PORT");
  }
  if (context.isSet("ubx-writable") && !ubx) {
    return context.fail(ExitCode::Usage, "--ubx-writable needs --ubx");
  }
  const std::vector<std::string> serials = namedSerials(context);
  // Counted after duplicates are removed, so the same serial number given twice is accepted.
  if (ubx && serials.size() > 1) {
    return context.fail(ExitCode::Usage, "--ubx serves one device: give --serial once");
  }
  std::string error;
  // Just the verdict is used here; the text of the option goes to the sharing options further
  // down.
  if (ubx && !endpointOption(context, "ubx", error)) {
    return context.fail(ExitCode::Usage, error);
  }
  std::optional<share::ListenAddress> metricsAddress;
  // The assignment inside the condition is meant. Without --metrics it does not run, and the empty
  // metricsAddress later says that no page is to be served.
  if (context.isSet("metrics") && !(metricsAddress = endpointOption(context, "metrics", error))) {
    return context.fail(ExitCode::Usage, error);
  }
  // One receiver's stream per server: --ubx follows a single device.
  std::optional<std::string> only = context.serialNumber;
  int exitCode = 0;
  // Success may still leave the choice empty, when no device is there to choose yet.
  if (ubx && !chooseDeviceIfAttached(context, only, exitCode)) return exitCode;
  if (!ubx) sayAwaitedDevices(context, serials);
  // With --ubx the list holds the one device chosen, or nothing if none is attached. Without it
  // the list is every --serial, and it is empty when none was named.
  DeviceFleet fleet(context.runtime, context.hid, context.devices,
                    ubx ? (only ? std::vector{*only} : std::vector<std::string>{}) : serials);
  // Tells an empty list that means one device still to come from the empty list of a plain
  // --metrics.
  if (ubx && !only) fleet.followFirstToAppear();
  FleetSharing sharing(context);
  share::SharingOptions options;
  options.server = context.value("ubx").toStdString();
  options.writable = context.isSet("ubx-writable");
  // The options are filled in either way but take effect only here, so without --ubx no stream is
  // shared.
  if (ubx && !sharing.start(options, fleet, exitCode)) return exitCode;
  if (!metricsAddress) return runUntilStopped(context, fleet);

  // The function holds a reference to the fleet and asks it on each request, so the page shows the
  // state at that moment and not at the start.
  share::MetricsServer metrics(
      [&fleet] { return metricsPage(fleet.snapshots(), fleet.awaited()); });
  if (!metrics.listen(*metricsAddress, error)) {
    return context.fail(ExitCode::Failure,
                        "--metrics: cannot listen on " +
                            platform::quotedValue(context.value("metrics").toStdString()) + ": " +
                            error);
  }
  // Takes the port from the server and not from the option: with port 0 the option does not say
  // which port was given. The flush lets a script that reads through a pipe see the line at once.
  context.runtime.out << "metrics on http://"
                      << share::endpointText(share::hostAddress(metricsAddress->host),
                                             metrics.port())
                      << "/metrics\n"
                      << std::flush;

  return runUntilStopped(context, fleet);
}

}  // namespace gpsdo::cli
