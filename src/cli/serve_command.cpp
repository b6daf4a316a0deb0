#include <QEventLoop>
#include <QTimer>
#include <memory>

#include "cli/commands.h"
#include "cli/device_fleet.h"
#include "cli/listen_address.h"
#include "cli/metrics_page.h"
#include "cli/metrics_server.h"

namespace gpsdo::cli {
namespace {

constexpr int kStepMs = 5;
constexpr int kStopCheckMs = 100;

std::string addressText(const ListenAddress& where, quint16 port) {
  const QString host = where.address.protocol() == QAbstractSocket::IPv6Protocol
                           ? "[" + where.address.toString() + "]"
                           : where.address.toString();
  return host.toStdString() + ":" + std::to_string(port);
}

}  // namespace

void describeServe(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Serves every attached device (or the one of --serial) until interrupted, following "
      "devices that come and go. --metrics answers GET /metrics in the Prometheus text format, "
      "one series per device labelled by serial number. ADDRESS defaults to 127.0.0.1 (loopback "
      "only); PORT 0 takes a free port. The address served is printed on the first line."));
  parser.addOption({QStringLiteral("metrics"),
                    QStringLiteral("Serve the metrics page on [ADDRESS:]PORT."),
                    QStringLiteral("[ADDRESS:]PORT")});
}

int runServe(CommandContext& context) {
  if (!context.isSet("metrics")) {
    return context.fail(ExitCode::Usage, "serve needs --metrics [ADDRESS:]PORT");
  }
  const auto metricsAddress = parseListenAddress(context.value("metrics"));
  if (!metricsAddress) {
    return context.fail(ExitCode::Usage,
                        "--metrics: expected [ADDRESS:]PORT, such as 9100 or "
                        "0.0.0.0:9100");
  }
  DeviceFleet fleet(context.runtime, context.hid, context.devices, context.serialNumber);
  MetricsServer metrics([&fleet] { return metricsPage(fleet.snapshots()); });
  std::string error;
  if (!metrics.listen(*metricsAddress, error)) {
    return context.fail(
        ExitCode::Failure,
        "--metrics: cannot listen on " + context.value("metrics").toStdString() + ": " + error);
  }
  context.runtime.out << "metrics on http://" << addressText(*metricsAddress, metrics.port())
                      << "/metrics\n"
                      << std::flush;

  QEventLoop loop;
  QTimer step;
  QObject::connect(&step, &QTimer::timeout, [&fleet] { fleet.step(); });
  step.start(kStepMs);
  QTimer stop;
  QObject::connect(&stop, &QTimer::timeout, [&] {
    if (context.runtime.stopRequested()) loop.quit();
  });
  stop.start(kStopCheckMs);
  fleet.step();
  loop.exec();
  return toInt(ExitCode::Success);
}

}  // namespace gpsdo::cli
