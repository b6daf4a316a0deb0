// SPDX-License-Identifier: BSD-3-Clause
// The metrics page of several devices that come and go, and the endpoint's answers.

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "build_config.h"
#include "cli/device_fleet.h"
#include "cli/metrics_page.h"
#include "device/supported_models.h"
#include "share/http_request.h"
#include "share/metrics_server.h"
#include "tests/cli/cli_fixture.h"
#include "tests/support/under_wine.h"

namespace gpsdo::cli::testing {
namespace {

class ServeTest : public CliTest {
 protected:
  void runFleet(DeviceFleet& fleet, int ms) {
    for (int t = 0; t < ms; t += 5) {
      fleet.step();
      sleep(5);
    }
  }
  std::ostringstream out, err;
  const Runtime runtime{
      out, err, {}, [this] { return now; }, [this](int ms) { sleep(ms); }, [] { return false; }};
  const device::SupportedDevices supported = device::buildSupportedDevices();
};

bool contains(const std::string& page, const std::string& line) {
  return page.find(line + "\n") != std::string::npos;
}

TEST_F(ServeTest, FollowsDevicesThatComeAndGo) {
  plugIn("dual:1.09:A,single:1.07:B:nosignal");
  DeviceFleet fleet(runtime, backend, supported, {});
  runFleet(fleet, 2500);
  std::string page = metricsPage(fleet.snapshots(), {});
  EXPECT_TRUE(contains(page, "gpsdo_connected{serial=\"A\"} 1")) << page;
  EXPECT_TRUE(contains(page, "gpsdo_fix_type{serial=\"A\"} 3"));
  EXPECT_TRUE(contains(page, "gpsdo_fix_type{serial=\"B\"} 0"));
  EXPECT_TRUE(contains(page, "gpsdo_connected{serial=\"B\"} 1"));
  EXPECT_TRUE(contains(page, "gpsdo_gnss_lock{serial=\"A\"} 1"));
  EXPECT_TRUE(
      contains(page, "gpsdo_device_info{serial=\"B\",model=\"single\",firmware=\"1.07\"} 1"));
  EXPECT_TRUE(
      contains(page, "gpsdo_output_frequency_hertz{serial=\"A\",output=\"out1\"} 10000000"));
  EXPECT_NE(page.find("gpsdo_satellites{serial=\"A\"} "), std::string::npos);
  EXPECT_TRUE(contains(page, "# TYPE gpsdo_clock_drift_seconds_per_second gauge"));
  const std::vector<DeviceSnapshot> snapshots = fleet.snapshots();
  const auto a = std::find_if(snapshots.begin(), snapshots.end(),
                              [](const DeviceSnapshot& d) { return d.serialNumber == "A"; });
  ASSERT_NE(a, snapshots.end());
  ASSERT_TRUE(a->live.has_value());
  ASSERT_TRUE(a->live->clockDrift.has_value());
  ASSERT_NE(*a->live->clockDrift, 0);
  const std::string drift = "gpsdo_clock_drift_seconds_per_second{serial=\"A\"} ";
  const std::size_t at = page.find(drift);
  ASSERT_NE(at, std::string::npos);
  // Read as Prometheus writes it, whatever the locale's decimal separator.
  double shown = 0;
  const char* value = page.data() + at + drift.size();
  std::from_chars(value, page.data() + page.size(), shown);
  EXPECT_DOUBLE_EQ(shown, *a->live->clockDrift * 1e-9);

  backend.unplug("A");
  plugIn("dual:1.09:C");
  runFleet(fleet, 1500);
  page = metricsPage(fleet.snapshots(), {});
  EXPECT_TRUE(contains(page, "gpsdo_connected{serial=\"A\"} 0")) << page;
  EXPECT_EQ(page.find("gpsdo_gnss_lock{serial=\"A\"}"), std::string::npos);
  EXPECT_TRUE(contains(page, "gpsdo_connected{serial=\"C\"} 1"));

  backend.plug("A");
  runFleet(fleet, 500);
  EXPECT_TRUE(contains(metricsPage(fleet.snapshots(), {}), "gpsdo_connected{serial=\"A\"} 1"));
}

// A device of --serial has its series from the start, and keeps them once seen.
TEST_F(ServeTest, ANamedDeviceIsShownBeforeItAppears) {
  DeviceFleet fleet(runtime, backend, supported, {"B"});
  runFleet(fleet, 1500);
  std::string page = metricsPage(fleet.snapshots(), fleet.awaited());
  EXPECT_TRUE(contains(page, "gpsdo_connected{serial=\"B\"} 0")) << page;
  EXPECT_TRUE(contains(page, "gpsdo_device_seen{serial=\"B\"} 0"));
  EXPECT_TRUE(contains(page, "gpsdo_devices_connected 0"));

  plugIn("dual:1.09:A,dual:1.09:B");
  runFleet(fleet, 1500);
  page = metricsPage(fleet.snapshots(), fleet.awaited());
  EXPECT_TRUE(contains(page, "gpsdo_connected{serial=\"B\"} 1")) << page;
  EXPECT_TRUE(contains(page, "gpsdo_device_seen{serial=\"B\"} 1"));
  EXPECT_TRUE(contains(page, "gpsdo_devices_connected 1"));
  EXPECT_EQ(page.find("serial=\"A\""), std::string::npos);

  backend.unplug("B");
  runFleet(fleet, 500);
  page = metricsPage(fleet.snapshots(), fleet.awaited());
  EXPECT_TRUE(contains(page, "gpsdo_connected{serial=\"B\"} 0")) << page;
  EXPECT_TRUE(contains(page, "gpsdo_device_seen{serial=\"B\"} 1"));
  EXPECT_TRUE(contains(page, "gpsdo_devices_connected 0"));
}

// Shortest round trip: what NAV-CLOCK's ns/s and the words' hertz stand for.
TEST_F(ServeTest, NumbersAreTheShortestThatReadBack) {
  DeviceSnapshot device;
  device.serialNumber = "A";
  device.connected = true;
  device.live = LiveReading{};
  device.live->clockDrift = 115;
  device.live->averageCno = 34;
  const std::string page = metricsPage({device}, {});
  EXPECT_TRUE(contains(page, "gpsdo_clock_drift_seconds_per_second{serial=\"A\"} 1.15e-07"))
      << page;
  EXPECT_TRUE(contains(page, "gpsdo_average_cno_dbhz{serial=\"A\"} 34"));
  EXPECT_TRUE(contains(page, "gpsdo_devices_connected 1"));
}

TEST_F(ServeTest, LabelValuesAreEscaped) {
  DeviceSnapshot odd;
  odd.serialNumber = "a\"b\\c";
  EXPECT_TRUE(contains(metricsPage({odd}, {}), "gpsdo_connected{serial=\"a\\\"b\\\\c\"} 0"));
  EXPECT_TRUE(contains(metricsPage({}, {"x\ny"}), "gpsdo_connected{serial=\"x\\ny\"} 0"));
}

// One request to the endpoint, answered on this thread's event loop.
std::string fetch(quint16 port, const QByteArray& request) {
  QTcpSocket socket;
  QByteArray answer;
  QEventLoop loop;
  QObject::connect(&socket, &QTcpSocket::connected, [&] { socket.write(request); });
  QObject::connect(&socket, &QTcpSocket::readyRead, [&] { answer += socket.readAll(); });
  QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
  QTimer::singleShot(5000, &loop, &QEventLoop::quit);
  socket.connectToHost(QHostAddress::LocalHost, port);
  loop.exec();
  return answer.toStdString();
}

TEST_F(ServeTest, AnswersOnlyAPlainGetOfTheMetrics) {
  share::MetricsServer server([] { return std::string("gpsdo_connected{serial=\"A\"} 1\n"); });
  std::string error;
  ASSERT_TRUE(server.listen(share::ListenAddress{}, error)) << error;
  const std::string ok = fetch(server.port(), "GET /metrics HTTP/1.1\r\nHost: x\r\n\r\n");
  EXPECT_EQ(ok.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << ok;
  EXPECT_NE(ok.find("Content-Type: text/plain; version=0.0.4"), std::string::npos);
  EXPECT_NE(ok.find("\r\n\r\ngpsdo_connected{serial=\"A\"} 1\n"), std::string::npos);
  EXPECT_EQ(fetch(server.port(), "GET /other HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 404", 0), 0u);
  EXPECT_EQ(fetch(server.port(), "POST /metrics HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 405", 0), 0u);
  EXPECT_EQ(fetch(server.port(), "nonsense\r\n\r\n").rfind("HTTP/1.1 400", 0), 0u);
  EXPECT_EQ(fetch(server.port(), QByteArray(9000, 'x')).rfind("HTTP/1.1 400", 0), 0u);
}

// A browser at / finds what serves there and the way to the metrics.
TEST_F(ServeTest, TheRootIsALandingPage) {
  share::MetricsServer server([] { return std::string("x 1\n"); });
  std::string error;
  ASSERT_TRUE(server.listen(share::ListenAddress{}, error)) << error;
  const std::string page = share::landingPage();
  EXPECT_NE(page.find("<a href=\"/metrics\">"), std::string::npos) << page;
  EXPECT_NE(page.find(build::kVersion), std::string::npos) << page;
  const std::string head =
      "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\n"
      "Content-Length: " +
      std::to_string(page.size()) + "\r\n";
  const std::string absolute = "GET http://127.0.0.1:" + std::to_string(server.port()) +
                               " HTTP/1.1\r\n\r\n";  // an empty path is /
  for (const std::string& request :
       {std::string("GET / HTTP/1.1\r\n\r\n"), std::string("GET /?x=1 HTTP/1.0\r\n\r\n"), absolute,
        std::string("HEAD / HTTP/1.1\r\n\r\n")}) {
    const std::string answer = fetch(server.port(), QByteArray::fromStdString(request));
    EXPECT_EQ(answer.rfind(head, 0), 0u) << request << answer;
    const bool withBody = answer.size() > page.size() &&
                          answer.compare(answer.size() - page.size(), page.size(), page) == 0;
    EXPECT_EQ(withBody, request.rfind("GET", 0) == 0) << request << answer;
  }
  EXPECT_EQ(fetch(server.port(), "GET /index.html HTTP/1.1\r\n\r\n").rfind("HTTP/1.1 404", 0), 0u);
}

// What HTTP/1.1 asks of a server besides the plain GET.
TEST_F(ServeTest, HeadAbsoluteTargetsAndVersions) {
  const std::string page = "gpsdo_connected{serial=\"A\"} 1\n";
  share::MetricsServer server([&page] { return page; });
  std::string error;
  ASSERT_TRUE(server.listen(share::ListenAddress{}, error)) << error;
  const std::string here = "127.0.0.1:" + std::to_string(server.port());
  const std::string length = "Content-Length: " + std::to_string(page.size()) + "\r\n";
  struct Case {
    std::string request;
    const char* status;
    bool body;  // the page follows the head
  };
  const std::vector<Case> cases{
      {"GET http://" + here + "/metrics HTTP/1.1", "200 OK", true},
      {"GET HTTP://" + here + "/metrics?name[]=x HTTP/1.1", "200 OK", true},
      {"GET /metrics HTTP/1.0", "200 OK", true},
      {"HEAD /metrics HTTP/1.1", "200 OK", false},
      {"HEAD http://" + here + "/metrics HTTP/1.1", "200 OK", false},
      {"GET http://" + here + "/other HTTP/1.1", "404 Not Found", false},
      {"GET /metrics HTTP/9.9", "505 HTTP Version Not Supported", false},
      {"GET /metrics HTTP/2.0", "505 HTTP Version Not Supported", false},
      {"GET /metrics HTTP/1.10", "400 Bad Request", false},
      {"GET /metrics ICY/1.1", "400 Bad Request", false},
      {"GET metrics HTTP/1.1", "400 Bad Request", false},
      {"DELETE /metrics HTTP/1.1", "405 Method Not Allowed", false},
  };
  for (const Case& c : cases) {
    const std::string answer = fetch(
        server.port(), QByteArray::fromStdString(c.request + "\r\nHost: " + here + "\r\n\r\n"));
    EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + c.status + "\r\n", 0), 0u)
        << c.request << "\n"
        << answer;
    const bool withPage = answer.find("\r\n\r\n" + page) != std::string::npos;
    EXPECT_EQ(withPage, c.body) << c.request;
    if (std::string(c.status) == "200 OK") {
      EXPECT_NE(answer.find(length), std::string::npos) << c.request;  // HEAD's too
      if (!c.body) {
        EXPECT_EQ(answer.substr(answer.size() - 4), "\r\n\r\n") << c.request;
      }
    }
  }
  EXPECT_NE(fetch(server.port(), "DELETE /metrics HTTP/1.1\r\n\r\n").find("Allow: GET, HEAD\r\n"),
            std::string::npos);
}

// A header line is NAME: VALUE; anything else is a bad request, not a page.
TEST_F(ServeTest, MalformedHeaderLinesAreBadRequests) {
  share::MetricsServer server([] { return std::string("gpsdo_up 1\n"); });
  std::string error;
  ASSERT_TRUE(server.listen(share::ListenAddress{}, error)) << error;
  struct Case {
    const char* headers;
    const char* status;
  };
  const Case cases[] = {
      {"Host: x\r\nAccept: */*\r\n", "200 OK"},
      {"Host:x\r\nX-Empty:\r\n", "200 OK"},
      {"Host: x\r\nno colon here\r\n", "400 Bad Request"},
      {"Host : x\r\n", "400 Bad Request"},
      {": x\r\n", "400 Bad Request"},
      {"Host: x\r\n folded: on\r\n", "400 Bad Request"},
  };
  for (const Case& c : cases) {
    const std::string answer =
        fetch(server.port(), QByteArray("GET /metrics HTTP/1.1\r\n") + c.headers + "\r\n");
    EXPECT_EQ(answer.rfind(std::string("HTTP/1.1 ") + c.status + "\r\n", 0), 0u)
        << c.headers << "\n"
        << answer;
  }
}

void pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool pumpUntil(const std::function<bool()>& done) {
  for (int waited = 0; waited < 10000; waited += 10) {
    if (done()) return true;
    pump(10);
  }
  return done();
}

// Connections that close at any moment, before or after sending, or that
// send their request and go without reading: each gives its place back.
TEST_F(ServeTest, ABurstOfConnectAndCloseLeavesEveryPlaceFree) {
  share::MetricsServer server([] { return std::string("x 1\n"); });
  std::string error;
  ASSERT_TRUE(server.listen(share::ListenAddress{}, error)) << error;
  for (int batch = 0; batch < 10; ++batch) {
    std::vector<std::unique_ptr<QTcpSocket>> burst;
    for (int i = 0; i < 30; ++i) {
      auto socket = std::make_unique<QTcpSocket>();
      socket->connectToHost(QHostAddress::LocalHost, server.port());
      ASSERT_TRUE(socket->waitForConnected(5000));
      if (i % 3 != 0) socket->write("GET /metrics HTTP/1.1\r\n\r\n");
      if (i % 3 == 2) socket->write("GET /metrics HTTP/1.1\r\n");  // cut off mid-request
      socket->waitForBytesWritten(1000);
      burst.push_back(std::move(socket));
    }
    burst.clear();  // all close at once, most before the server has looked at them
    pump(1);
  }
  const std::string ok = fetch(server.port(), "GET /metrics HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ok.rfind("HTTP/1.1 200 OK", 0), 0u) << ok;
  EXPECT_TRUE(pumpUntil([&] { return server.openConnections() == 0; }))
      << server.openConnections() << " still held";
}

// 200 connections that never send, 20 that send a byte a second: every
// scrape is still answered, with room for them all and with room for far
// fewer (the oldest still sending gives its place up).
TEST_F(ServeTest, IdleAndSlowConnectionsCannotHoldAScraperOff) {
  for (const std::size_t places : {share::MetricsLimits{}.connections, std::size_t{32}}) {
    share::MetricsLimits limits;
    limits.connections = places;
    share::MetricsServer server([] { return std::string("x 1\n"); }, limits);
    std::string error;
    ASSERT_TRUE(server.listen(share::ListenAddress{}, error)) << error;
    std::vector<std::unique_ptr<QTcpSocket>> idle;
    for (int i = 0; i < 220; ++i) {
      idle.push_back(std::make_unique<QTcpSocket>());
      idle.back()->connectToHost(QHostAddress::LocalHost, server.port());
      if (i % 20 == 0) pump(1);
    }
    QTimer drip;
    QObject::connect(&drip, &QTimer::timeout, [&] {
      for (std::size_t i = 200; i < idle.size(); ++i) idle[i]->write("G", 1);
    });
    drip.start(1000);
    pump(200);
    for (int scrape = 0; scrape < 5; ++scrape) {
      QElapsedTimer clock;
      clock.start();
      const std::string ok = fetch(server.port(), "GET /metrics HTTP/1.1\r\n\r\n");
      EXPECT_EQ(ok.rfind("HTTP/1.1 200 OK", 0), 0u) << places << " scrape " << scrape << ": " << ok;
      EXPECT_LT(clock.elapsed(), 2000) << places << " scrape " << scrape;  // generous, not the goal
      pump(300);
    }
    EXPECT_LE(server.openConnections(), places);
  }
}

TEST_F(ServeTest, ConnectionsBeyondTheLimitWaitTheirTurn) {
  // Under wine the server notices the closed idle clients only after the
  // waiting client's own time is up (with a pause before it, it passes).
  if (gpsdo::test::underWine()) GTEST_SKIP() << "wine notices closed peers too late for this test";
  share::MetricsServer server([] { return std::string("x 1\n"); });
  std::string error;
  ASSERT_TRUE(server.listen(share::ListenAddress{}, error)) << error;
  std::vector<std::unique_ptr<QTcpSocket>> idle;
  for (int i = 0; i < 40; ++i) {
    idle.push_back(std::make_unique<QTcpSocket>());
    idle.back()->connectToHost(QHostAddress::LocalHost, server.port());
  }
  QEventLoop settle;
  QTimer::singleShot(100, &settle, &QEventLoop::quit);
  settle.exec();
  idle.resize(10);  // some idle clients go away: the waiting ones get their turn
  const std::string ok = fetch(server.port(), "GET /metrics HTTP/1.1\r\n\r\n");
  EXPECT_EQ(ok.rfind("HTTP/1.1 200 OK", 0), 0u) << ok;
}

struct AwaitedCase {
  const char* name;
  const char* devices;
  std::vector<std::string> serials;  // each given as --serial
  std::vector<std::string> lines;    // on the page
  std::string said;                  // on stderr
};

class AwaitedDeviceTest : public ServeTest, public ::testing::WithParamInterface<AwaitedCase> {
 protected:
  // serve --metrics in process on a real socket: one scrape, then a stop.
  int serveOnce(std::vector<std::string> arguments, std::string& page, std::string& said) {
    std::ostringstream printed, errors;
    bool stop = false;
    const Runtime serving{printed,
                          errors,
                          [this](bool, const std::vector<sim::SimulatedDeviceSpec>&) {
                            return std::make_unique<BorrowedBackend>(backend);
                          },
                          [this] { return now; },
                          [this](int ms) { sleep(ms); },
                          [&stop] { return stop; }};
    QTimer scrape;
    scrape.setSingleShot(true);
    QObject::connect(&scrape, &QTimer::timeout, [&] {
      const std::string first = printed.str();  // metrics on http://127.0.0.1:PORT/metrics
      const std::size_t port = first.rfind(':');
      if (port != std::string::npos) {
        page = fetch(static_cast<quint16>(std::stoi(first.substr(port + 1))),
                     "GET /metrics HTTP/1.1\r\n\r\n");
      }
      stop = true;
    });
    scrape.start(50);
    QStringList line{QStringLiteral("gpsdo-cli"), QStringLiteral("--simulate")};
    for (const std::string& argument : arguments) line << QString::fromStdString(argument);
    const int status = runCli(line, serving);
    said = errors.str();
    return status;
  }
};

// An exporter without its devices still has series to alert on, and says on
// stderr what it waits for.
TEST_P(AwaitedDeviceTest, ThePageAndStderrShowWhatIsMissing) {
  const AwaitedCase& c = GetParam();
  if (*c.devices != '\0') plugIn(c.devices);
  std::vector<std::string> arguments{"serve", "--metrics", "127.0.0.1:0"};
  for (const std::string& serial : c.serials)
    arguments.insert(arguments.end(), {"--serial", serial});
  std::string page, said;
  ASSERT_EQ(serveOnce(arguments, page, said), 0) << said;
  EXPECT_EQ(page.rfind("HTTP/1.1 200 OK\r\n", 0), 0u) << page;
  EXPECT_NE(page.find(std::string("\ngpsdo_exporter_build_info{version=\"") + build::kVersion +
                      "\"} 1\n"),
            std::string::npos)
      << page;
  for (const std::string& line : c.lines) EXPECT_TRUE(contains(page, line)) << line << "\n" << page;
  EXPECT_NE(said.find(c.said), std::string::npos) << said;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, AwaitedDeviceTest,
    ::testing::Values(
        AwaitedCase{"NoDevice", "", {}, {"gpsdo_devices_connected 0"}, "no supported device"},
        AwaitedCase{"WrongSerial",
                    "dual:1.09:A",
                    {"ZZ"},
                    {"gpsdo_connected{serial=\"ZZ\"} 0", "gpsdo_device_seen{serial=\"ZZ\"} 0",
                     "gpsdo_devices_connected 0"},
                    "\"ZZ\""},
        AwaitedCase{"OneOfTwo",
                    "dual:1.09:A",
                    {"A", "ZZ"},
                    {"gpsdo_connected{serial=\"A\"} 1", "gpsdo_connected{serial=\"ZZ\"} 0",
                     "gpsdo_devices_connected 1"},
                    "\"ZZ\""}),
    [](const ::testing::TestParamInfo<AwaitedCase>& info) { return std::string(info.param.name); });

// Several devices of --serial: only an exporter of the metrics follows them.
TEST_F(CliTest, OnlyTheMetricsTakeSeveralSerialNumbers) {
  plugIn("dual:1.09:A,dual:1.09:B");
  EXPECT_EQ(run({"status", "--serial", "A", "--serial", "B"}), code(ExitCode::Usage));
  EXPECT_EQ(run({"serve", "--ubx", "0", "--serial", "A", "--serial", "B"}), code(ExitCode::Usage));
  EXPECT_EQ(run({"status", "--no-wait", "--serial", "A", "--serial", "A"}), 0) << errors;
}

TEST_F(CliTest, ServeNeedsAnEndpoint) {
  plugIn("dual");
  EXPECT_EQ(run({"serve"}), code(ExitCode::Usage));
  for (const char* option : {"--metrics", "--ubx"}) {
    for (const char* bad : {"nowhere", "", "65536", "-1", "host.example:80", "[::1:80"}) {
      EXPECT_EQ(run({"serve", option, bad}), code(ExitCode::Usage)) << option << " " << bad;
    }
  }
}

}  // namespace
}  // namespace gpsdo::cli::testing
