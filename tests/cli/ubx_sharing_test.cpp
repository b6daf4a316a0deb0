// SPDX-License-Identifier: BSD-3-Clause
// record and serve --ubx: the receiver's stream of one device, shared.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QProcess>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "sim/ubx_frame.h"
#include "tests/cli/cli_fixture.h"
#include "tests/sim/ubx_reader.h"

namespace gpsdo::cli::testing {
namespace {

namespace fs = std::filesystem;

class UbxSharingTest : public CliTest {
 protected:
  ~UbxSharingTest() override { fs::remove(path); }
  std::vector<std::uint8_t> recorded() const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  const fs::path path =
      fs::temp_directory_path() / ("cli-record-" + std::to_string(std::random_device{}()) + ".ubx");
};

TEST_F(UbxSharingTest, RecordAppendsTheDevicesStreamUntilStopped) {
  plugIn("dual:1.09:A");
  stopAfterMs = 3000;
  ASSERT_EQ(run({"record", path.string()}), code(ExitCode::Success)) << errors;
  const auto first = sim::testing::readUbxStream(recorded());
  std::size_t pvt = 0;
  for (const auto& frame : first.frames) pvt += frame.cls == 0x01 && frame.id == 0x07;
  EXPECT_GE(pvt, 1u);
  EXPECT_EQ(first.badChecksums, 0u);

  const std::size_t size = recorded().size();
  stopAfterMs = now + 2000;
  ASSERT_EQ(run({"record", path.string()}), code(ExitCode::Success)) << errors;
  EXPECT_GT(recorded().size(), size);  // appended, not replaced
}

// On a terminal, one line rewritten in place says how much is recorded and
// for how long; a log gets nothing of it.
TEST_F(UbxSharingTest, RecordShowsItsProgressOnATerminalOnly) {
  plugIn("dual:1.09:A");
  stopAfterMs = 3500;
  errIsTerminal = true;
  ASSERT_EQ(run({"record", path.string()}), code(ExitCode::Success)) << errors;
  const auto stream = sim::testing::readUbxStream(recorded());
  const std::string last = "\rrecording: " + std::to_string(stream.frames.size()) + " frames, " +
                           std::to_string(recorded().size()) + " bytes, 0:00:03\n";
  ASSERT_GE(errors.size(), last.size()) << errors;
  EXPECT_EQ(errors.substr(errors.size() - last.size()), last) << errors;
  EXPECT_EQ(errors.rfind("\rrecording: 0 frames, 0 bytes, 0:00:00", 0), 0u) << errors;
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\r'), 5) << "once a second, and at the end";
  EXPECT_EQ(std::count(errors.begin(), errors.end(), '\n'), 1);

  errIsTerminal = false;
  stopAfterMs = now + 2000;
  ASSERT_EQ(run({"record", path.string()}), code(ExitCode::Success)) << errors;
  EXPECT_EQ(errors, "");
}

// Stopped at any moment, a recording holds whole frames only, so that
// recordings appended to one file read as one clean stream.
TEST_F(UbxSharingTest, StoppedRecordingsAppendedToOneFileLeaveNoPieceOfAFrame) {
  // The first epoch's reports cut frames; stopping after a few of its reads
  // lands inside one.
  plugIn("dual:1.09:A:input=20");
  for (const std::int64_t stopAfter : {1010, 1500, 2020}) {
    stopAfterMs = now + stopAfter;
    ASSERT_EQ(run({"record", path.string()}), code(ExitCode::Success)) << errors;
    EXPECT_EQ(sim::testing::readUbxStream(recorded()).unfinishedBytes, 0u) << stopAfter;
  }
  // A piece of a frame would swallow the start of the next recording.
  const auto stream = sim::testing::readUbxStream(recorded());
  EXPECT_GT(stream.frames.size(), 3u);
  EXPECT_EQ(stream.badChecksums, 0u);
}

TEST_F(UbxSharingTest, RecordWaitsForItsDeviceToAppear) {
  plugIn("dual:1.09:A");
  backend.unplug("A");
  onSleep = [this](std::int64_t t) {
    if (t >= 1500 && !backend.plugged("A")) backend.plug("A");
  };
  stopAfterMs = 5000;
  ASSERT_EQ(run({"record", path.string()}), code(ExitCode::Success)) << errors;
  EXPECT_NE(errors.find("no supported device is attached; waiting for it to appear"),
            std::string::npos)
      << errors;
  EXPECT_FALSE(sim::testing::readUbxStream(recorded()).frames.empty());
}

TEST_F(UbxSharingTest, UsageAndDeviceChoice) {
  plugIn("dual:1.09:A,single:1.07:B");
  EXPECT_EQ(run({"record"}), code(ExitCode::Usage));
  EXPECT_EQ(run({"serve", "--ubx-writable"}), code(ExitCode::Usage));
  EXPECT_EQ(run({"serve", "--ubx", "[::1:2947"}), code(ExitCode::Usage));
  EXPECT_NE(errors.find("--ubx: "), std::string::npos) << errors;
  // One stream per server: with two devices attached, --serial picks one.
  EXPECT_NE(run({"serve", "--ubx", "0"}), code(ExitCode::Success));
  EXPECT_NE(run({"record", path.string()}), code(ExitCode::Success));
  EXPECT_FALSE(fs::exists(path));
}

void pump(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

// "2026-12-20T09:44:28.935Z readInput ..." -> milliseconds of the day.
std::int64_t traceTimeMs(const std::string& line) {
  const auto field = [&](std::size_t at, std::size_t size) {
    return std::stoll(line.substr(at, size));
  };
  return ((field(11, 2) * 60 + field(14, 2)) * 60 + field(17, 2)) * 1000 + field(20, 3);
}

// The longest time between two input reads in the trace.
std::int64_t longestReadPauseMs(const fs::path& trace) {
  std::ifstream in(trace);
  std::int64_t longest = 0;
  std::int64_t last = -1;
  for (std::string line; std::getline(in, line);) {
    if (line.size() < 24 || line.compare(24, 10, " readInput") != 0) continue;
    std::int64_t at = traceTimeMs(line);
    if (last >= 0 && at < last) at += 24 * 3600 * 1000;  // past midnight
    if (last >= 0) longest = std::max(longest, at - last);
    last = at;
  }
  return longest;
}

// serve --ubx --ubx-writable on a free port with a HID trace, as a process.
void startWritableServe(QProcess& serve, const fs::path& trace, quint16& port) {
  serve.setProgram(QStringLiteral(GPSDO_CLI_PROGRAM));
  serve.setArguments({"serve", "--simulate=dual:1.09:F", "--ubx", "127.0.0.1:0", "--ubx-writable",
                      "--hid-trace", QString::fromStdString(trace.string())});
  serve.start();
  ASSERT_TRUE(serve.waitForStarted(10000));
  ASSERT_TRUE(serve.waitForReadyRead(10000));
  const QString first = QString::fromUtf8(serve.readLine()).trimmed();
  port = static_cast<quint16>(first.section(':', -1).section(',', 0, 0).toUInt());
  ASSERT_NE(port, 0) << first.toStdString();
}

// 2000 MON-VER polls in one write: the device's reads go on undisturbed, a
// second client's stream keeps its rhythm, the flooding client is refused
// what does not fit the queue and stays connected.
TEST_F(UbxSharingTest, AWritableFloodStallsNeitherTheReadsNorTheStream) {
  const fs::path trace = path.string() + ".trace";
  QProcess serve;
  quint16 port = 0;
  ASSERT_NO_FATAL_FAILURE(startWritableServe(serve, trace, port));

  QTcpSocket reader;
  QElapsedTimer clock;
  std::int64_t lastData = -1;
  std::int64_t longestGap = 0;
  std::int64_t floodAt = -1;
  QObject::connect(&reader, &QTcpSocket::readyRead, [&] {
    reader.readAll();
    const std::int64_t at = clock.elapsed();
    if (floodAt >= 0 && lastData >= 0) longestGap = std::max(longestGap, at - lastData);
    lastData = at;
  });
  clock.start();
  reader.connectToHost(QHostAddress::LocalHost, port);
  // The stream has begun: the device is open and its settings are loaded.
  for (int waited = 0; lastData < 0 && waited < 10000; waited += 50) pump(50);
  ASSERT_GE(lastData, 0) << "no stream";
  pump(1500);

  QTcpSocket writer;
  QByteArray writerReceived;
  QObject::connect(&writer, &QTcpSocket::readyRead, [&] { writerReceived += writer.readAll(); });
  writer.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(writer.waitForConnected(5000));
  const std::vector<std::uint8_t> poll = sim::ubxFrame(0x0A, 0x04, {});
  QByteArray flood;
  for (int i = 0; i < 2000; ++i) flood.append(reinterpret_cast<const char*>(poll.data()), 8);
  floodAt = clock.elapsed();
  writer.write(flood);
  pump(4000);
  const std::size_t streamAfterFlood = static_cast<std::size_t>(writerReceived.size());
  pump(1200);

  EXPECT_EQ(writer.state(), QAbstractSocket::ConnectedState);
  EXPECT_GT(static_cast<std::size_t>(writerReceived.size()), streamAfterFlood);  // still served
  serve.terminate();
  if (!serve.waitForFinished(5000)) serve.kill();
  serve.waitForFinished(5000);

  // The simulated receiver sends once a second.
  EXPECT_LE(longestGap, 1500) << "the second client waited this long";
  EXPECT_LE(longestReadPauseMs(trace), 200);
  std::string text;
  {
    std::ifstream in(trace);  // closed before the file goes, as Windows wants
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  EXPECT_NE(text.find("queue full"), std::string::npos);
  EXPECT_NE(text.find(" [64] 00 08 0A 04 00 00 "), std::string::npos);  // polls went
  fs::remove(trace);
}

// Refused frames (headers longer than a feature report, sent one per write)
// and a churn of connections: the trace grows by a few summary lines a second,
// not a line per refusal or per connection.
TEST_F(UbxSharingTest, TheTraceOfAFloodStaysNearItsQuietRate) {
  const fs::path trace = path.string() + ".trace";
  QProcess serve;
  quint16 port = 0;
  ASSERT_NO_FATAL_FAILURE(startWritableServe(serve, trace, port));
  QTcpSocket reader;
  QObject::connect(&reader, &QTcpSocket::readyRead, [&] { reader.readAll(); });
  reader.connectToHost(QHostAddress::LocalHost, port);
  pump(2500);  // the device open and streaming
  const auto traced = [&] { return static_cast<double>(fs::file_size(trace)); };
  const double quietStart = traced();
  pump(2000);
  const double quiet = traced() - quietStart;

  QTcpSocket writer;
  writer.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(writer.waitForConnected(5000));
  const QByteArray oversized("\xB5\x62\x06\x8A\xFF\x00", 6);
  const double floodStart = traced();
  QElapsedTimer clock;
  clock.start();
  std::size_t refusals = 0;
  while (clock.elapsed() < 2000) {
    writer.write(oversized);
    writer.flush();
    ++refusals;
    QTcpSocket churn;
    churn.connectToHost(QHostAddress::LocalHost, port);
    churn.waitForConnected(100);
    churn.abort();
    QCoreApplication::processEvents();
  }
  pump(1200);  // the last second's counts
  const double flood = traced() - floodStart - quiet * 0.6;
  serve.terminate();
  if (!serve.waitForFinished(5000)) serve.kill();
  serve.waitForFinished(5000);
  std::string text;
  {
    std::ifstream in(trace);
    text.assign(std::istreambuf_iterator<char>(in), {});
  }
  fs::remove(trace);
  EXPECT_GT(refusals, 1000u);
  EXPECT_NE(text.find("more like it in that second"), std::string::npos);
  EXPECT_LT(flood, 3 * quiet) << "quiet " << quiet << " bytes, flooded " << flood;
}
}  // namespace
}  // namespace gpsdo::cli::testing
