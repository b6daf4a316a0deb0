// SPDX-License-Identifier: BSD-3-Clause
// Soak of `gpsdo-cli serve --metrics --ubx --ubx-writable --simulate`: for
// --seconds (600 unless told), UBX and metrics connections come and go, a
// writable client floods 2000 MON-VER polls every minute, another sends one
// frame per write and one oversized headers for 5 s every minute, 16 UBX
// connections that never read arrive every 10 s and stay 5 s, 200 idle and
// 20 slow (a byte a second) connections sit on the metrics port, and a
// scraper asks for /metrics every second. Reports the longest pause between
// the HID reads (from the HID trace), the longest gap of a reading UBX client
// (and whether it lost its place), every scrape's answer time, the trace's
// growth against its quiet rate and the program's resident memory.
//
//   serve_soak GPSDO_CLI [--seconds N]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kScrapeEveryMs = 1000;
constexpr int kFloodEveryMs = 60 * 1000;
constexpr int kFloodFrames = 2000;
constexpr int kIdleConnections = 200;
constexpr int kSlowConnections = 20;
constexpr int kChurnEveryMs = 20;
constexpr int kScrapeGiveUpMs = 10000;
constexpr int kNewcomersEveryMs = 10 * 1000;
constexpr int kNewcomers = 16;
constexpr int kNewcomerLifeMs = 5000;
constexpr int kWriteFloodMs = 5000;

// Resident memory in KiB, from /proc (Linux); -1 elsewhere.
long residentKib(qint64 pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("VmRSS:", 0) == 0) return std::stol(line.substr(6));
  }
  return -1;
}

// The longest time between two input reads of a --hid-trace file, in ms.
long longestReadPauseMs(const QString& path) {
  std::ifstream in(path.toStdString());
  long longest = 0;
  long last = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 34 || line.compare(24, 10, " readInput") != 0) continue;
    const auto field = [&](std::size_t at, std::size_t size) {
      return std::stol(line.substr(at, size));
    };
    long at = ((field(11, 2) * 60 + field(14, 2)) * 60 + field(17, 2)) * 1000 + field(20, 3);
    if (last >= 0 && at < last) at += 24L * 3600 * 1000;
    if (last >= 0) longest = std::max(longest, at - last);
    last = at;
  }
  return longest;
}

// The server's notes of clients it dropped, as the trace has them.
void printDrops(const QString& path) {
  std::ifstream in(path.toStdString());
  int drops = 0;
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("# ", 0) != 0 || line.find(" dropped") == std::string::npos) continue;
    if (++drops <= 5) std::printf("  %s\n", line.c_str());
  }
  std::printf("UBX clients dropped: %d\n", drops);
}

QByteArray monVerPolls(int count) {
  const char poll[] = {'\xB5', 'b', '\x0A', '\x04', 0, 0, '\x0E', '\x34'};
  QByteArray all;
  for (int i = 0; i < count; ++i) all.append(poll, sizeof poll);
  return all;
}

// A connection that is made again whenever the server drops it.
class Persistent {
 public:
  Persistent(quint16 port, bool drips) : port_(port), drips_(drips) {
    QObject::connect(&socket_, &QTcpSocket::disconnected, [this] { reconnect(); });
    QObject::connect(&socket_, &QTcpSocket::errorOccurred, [this] { reconnect(); });
    QObject::connect(&socket_, &QTcpSocket::readyRead, [this] { socket_.readAll(); });
    socket_.connectToHost(QHostAddress::LocalHost, port_);
  }
  void drip() {
    if (drips_ && socket_.state() == QAbstractSocket::ConnectedState) socket_.write("G", 1);
  }
  int reconnects = 0;

 private:
  void reconnect() {
    ++reconnects;
    QTimer::singleShot(100, &socket_, [this] {
      socket_.abort();
      socket_.connectToHost(QHostAddress::LocalHost, port_);
    });
  }
  QTcpSocket socket_;
  quint16 port_;
  bool drips_;
};

struct Figures {
  std::vector<qint64> scrapeMs;
  int scrapeFailures = 0;
  qint64 longestStreamGapMs = 0;
  int floods = 0;
  int churned = 0;
  int readerDropped = 0;
};

class Soak {
 public:
  Soak(quint16 ubxPort, quint16 metricsPort) : ubx_(ubxPort), metrics_(metricsPort) {}

  void start() {
    clock_.start();
    QObject::connect(&reader_, &QTcpSocket::readyRead, [this] {
      reader_.readAll();
      const qint64 now = clock_.elapsed();
      if (lastData_ >= 0)
        figures.longestStreamGapMs = std::max(figures.longestStreamGapMs, now - lastData_);
      lastData_ = now;
    });
    QObject::connect(&reader_, &QTcpSocket::disconnected, [this] { ++figures.readerDropped; });
    reader_.connectToHost(QHostAddress::LocalHost, ubx_);
    for (int i = 0; i < kIdleConnections + kSlowConnections; ++i) {
      sitting_.push_back(std::make_unique<Persistent>(metrics_, i >= kIdleConnections));
    }
    every(1000, [this] {
      for (auto& s : sitting_) s->drip();
    });
    every(kScrapeEveryMs, [this] { scrape(); });
    every(kChurnEveryMs, [this] { churn(); });
    every(kFloodEveryMs, [this] { flood(); });
    QTimer::singleShot(2000, [this] { flood(); });
    every(kNewcomersEveryMs, [this] { newcomers(); });
    every(kFloodEveryMs, [this] { writeFlood(); });
    QTimer::singleShot(4000, [this] { writeFlood(); });
  }

  Figures figures;

 private:
  void every(int ms, const std::function<void()>& what) {
    auto* timer = new QTimer(&owner_);
    QObject::connect(timer, &QTimer::timeout, what);
    timer->start(ms);
  }

  void scrape() {
    auto* socket = new QTcpSocket(&owner_);
    auto* answer = new QByteArray;
    QElapsedTimer started;
    started.start();
    auto done = std::make_shared<bool>(false);
    const auto finish = [this, socket, answer, started, done](bool ok) {
      if (*done) return;
      *done = true;
      if (ok && answer->startsWith("HTTP/1.1 200 OK") && answer->contains("gpsdo_connected")) {
        figures.scrapeMs.push_back(started.elapsed());
      } else {
        ++figures.scrapeFailures;
      }
      delete answer;
      socket->deleteLater();
    };
    QObject::connect(socket, &QTcpSocket::connected,
                     [socket] { socket->write("GET /metrics HTTP/1.1\r\nHost: soak\r\n\r\n"); });
    QObject::connect(socket, &QTcpSocket::readyRead,
                     [socket, answer] { *answer += socket->readAll(); });
    QObject::connect(socket, &QTcpSocket::disconnected, [finish] { finish(true); });
    QTimer::singleShot(kScrapeGiveUpMs, socket, [finish] { finish(false); });
    socket->connectToHost(QHostAddress::LocalHost, metrics_);
  }

  // A connection to either port that closes soon, at any point of its request.
  void churn() {
    ++figures.churned;
    auto* socket = new QTcpSocket(&owner_);
    const quint32 kind = QRandomGenerator::global()->bounded(4u);
    const quint16 port = kind == 0 ? ubx_ : metrics_;
    QObject::connect(socket, &QTcpSocket::connected, [socket, kind] {
      if (kind == 1) socket->write("GET /metrics HTTP/1.1\r\n\r\n");
      if (kind == 2) socket->write("GET /met");
    });
    QObject::connect(socket, &QTcpSocket::readyRead, [socket] { socket->readAll(); });
    const int lifeMs = static_cast<int>(QRandomGenerator::global()->bounded(300u));
    QTimer::singleShot(lifeMs, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    socket->connectToHost(QHostAddress::LocalHost, port);
  }

  void flood() {
    ++figures.floods;
    auto* socket = new QTcpSocket(&owner_);
    QObject::connect(socket, &QTcpSocket::connected,
                     [socket] { socket->write(monVerPolls(kFloodFrames)); });
    QObject::connect(socket, &QTcpSocket::readyRead, [socket] { socket->readAll(); });
    QTimer::singleShot(20000, socket, [socket] {
      socket->abort();
      socket->deleteLater();
    });
    socket->connectToHost(QHostAddress::LocalHost, ubx_);
  }

  // Connections that never read: a reader must keep its place.
  void newcomers() {
    for (int i = 0; i < kNewcomers; ++i) {
      auto* socket = new QTcpSocket(&owner_);
      socket->setReadBufferSize(1);
      QTimer::singleShot(kNewcomerLifeMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
      });
      socket->connectToHost(QHostAddress::LocalHost, ubx_);
    }
  }

  // One frame per write, and oversized headers one per write: refusals and
  // frames the trace must summarise.
  void writeFlood() {
    for (const bool oversized : {false, true}) {
      auto* socket = new QTcpSocket(&owner_);
      auto* pace = new QTimer(socket);
      QObject::connect(pace, &QTimer::timeout, [socket, oversized] {
        if (!socket->isWritable() || socket->state() != QAbstractSocket::ConnectedState ||
            socket->bytesToWrite() > 0)
          return;
        for (int i = 0; i < 20; ++i) {
          socket->write(oversized ? QByteArray("\xB5\x62\x06\x8A\xFF\x00", 6) : monVerPolls(1));
          socket->flush();
        }
      });
      QObject::connect(socket, &QTcpSocket::readyRead, [socket] { socket->readAll(); });
      pace->start(1);
      QTimer::singleShot(kWriteFloodMs, socket, [socket] {
        socket->abort();
        socket->deleteLater();
      });
      socket->connectToHost(QHostAddress::LocalHost, ubx_);
    }
  }

  quint16 ubx_;
  quint16 metrics_;
  QObject owner_;
  QElapsedTimer clock_;
  QTcpSocket reader_;
  qint64 lastData_ = -1;
  std::vector<std::unique_ptr<Persistent>> sitting_;
};

qint64 percentile(std::vector<qint64> values, double p) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  return values[static_cast<std::size_t>(p * static_cast<double>(values.size() - 1))];
}

quint16 portAfter(const QString& text, const QString& marker) {
  const qsizetype at = text.indexOf(marker);
  if (at < 0) return 0;
  return static_cast<quint16>(
      text.mid(at + marker.size()).section(QRegularExpression("[^0-9]"), 0, 0).toUInt());
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() < 2) {
    std::fprintf(stderr, "usage: serve_soak GPSDO_CLI [--seconds N]\n");
    return 2;
  }
  const qsizetype secondsAt = args.indexOf("--seconds");
  const int seconds =
      secondsAt > 0 && secondsAt + 1 < args.size() ? args[secondsAt + 1].toInt() : 600;
  QTemporaryDir work;
  const QString trace = work.filePath("soak.trace");
  QProcess serve;
  serve.setProgram(args[1]);
  serve.setArguments({"serve", "--simulate=dual:1.09:SOAK", "--metrics", "127.0.0.1:0", "--ubx",
                      "127.0.0.1:0", "--ubx-writable", "--hid-trace", trace});
  serve.start();
  QString said;
  QElapsedTimer waiting;
  waiting.start();
  while (!said.contains("metrics on") && waiting.elapsed() < 10000) {
    serve.waitForReadyRead(200);
    said += QString::fromUtf8(serve.readAllStandardOutput());
  }
  const quint16 ubx = portAfter(said, "127.0.0.1:");
  const quint16 metrics = portAfter(said, "http://127.0.0.1:");
  if (ubx == 0 || metrics == 0) {
    std::fprintf(stderr, "serve did not say where it listens: %s\n", qPrintable(said));
    return 1;
  }
  const qint64 pid = serve.processId();
  long rssStart = -1;
  QTimer::singleShot(3000, [&] { rssStart = residentKib(pid); });
  // The trace's quiet rate: before the first flood, with only the reader.
  qint64 quietFrom = -1;
  qint64 quietTo = -1;
  QTimer::singleShot(500, [&] { quietFrom = QFileInfo(trace).size(); });
  QTimer::singleShot(1900, [&] { quietTo = QFileInfo(trace).size(); });

  Soak soak(ubx, metrics);
  soak.start();
  QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
  app.exec();
  const long rssEnd = residentKib(pid);
  const qint64 traced = QFileInfo(trace).size();
  serve.terminate();
  if (!serve.waitForFinished(5000)) serve.kill();
  serve.waitForFinished(5000);

  const Figures& f = soak.figures;
  std::printf("soak of %d s: %d floods of %d polls, %d short connections, %d+%d idle/slow\n",
              seconds, f.floods, kFloodFrames, f.churned, kIdleConnections, kSlowConnections);
  std::printf("longest pause between HID reads: %ld ms\n", longestReadPauseMs(trace));
  std::printf("longest gap of the reading UBX client: %lld ms%s\n",
              static_cast<long long>(f.longestStreamGapMs),
              f.readerDropped > 0 ? " (it was dropped)" : "");
  printDrops(trace);
  std::printf("scrapes answered: %zu, failed: %d\n", f.scrapeMs.size(), f.scrapeFailures);
  std::printf("scrape answer ms: p50 %lld, p90 %lld, p99 %lld, max %lld\n",
              static_cast<long long>(percentile(f.scrapeMs, 0.5)),
              static_cast<long long>(percentile(f.scrapeMs, 0.9)),
              static_cast<long long>(percentile(f.scrapeMs, 0.99)),
              static_cast<long long>(percentile(f.scrapeMs, 1.0)));
  std::printf("resident memory: %ld KiB after 3 s, %ld KiB at the end\n", rssStart, rssEnd);
  const double quietRate = static_cast<double>(quietTo - quietFrom) / 1.4;
  const double rate = static_cast<double>(traced) / seconds;
  std::printf("HID trace: %.0f B/s quiet, %.0f B/s over the soak (%.1f times)\n", quietRate, rate,
              quietRate > 0 ? rate / quietRate : 0.0);
  return f.scrapeFailures == 0 ? 0 : 1;
}
