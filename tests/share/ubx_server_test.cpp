// SPDX-License-Identifier: BSD-3-Clause
#include "share/ubx_server.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

#include "sim/ubx_frame.h"
#include "tests/share/recording_notes.h"

// Last: windows.h names MessageBox as a macro.
#if defined(_WIN32)
#include <winsock2.h>
#else
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace gpsdo::share {
namespace {

using Bytes = std::vector<std::uint8_t>;
constexpr int kPatienceMs = 10000;  // only a bound: the loop ends as soon as it may
constexpr std::size_t kSlice = 61;  // a 64-byte input report's receiver bytes

bool pumpUntil(const std::function<bool()>& done) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > kPatienceMs) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(1);
  }
  return true;
}

// A client that keeps everything it receives.
struct Client {
  QTcpSocket socket;
  QByteArray received;
  explicit Client(quint16 port) {
    QObject::connect(&socket, &QTcpSocket::readyRead, [this] { received += socket.readAll(); });
    socket.connectToHost(QHostAddress::LocalHost, port);
  }
};

#if defined(_WIN32)
using NativeSocket = SOCKET;
void closeSocket(NativeSocket fd) {
  ::closesocket(fd);
}
constexpr int kShutWrite = SD_SEND;
#else
using NativeSocket = int;
void closeSocket(NativeSocket fd) {
  ::close(fd);
}
constexpr int kShutWrite = SHUT_WR;
#endif

// A client that connects and never reads, with the smallest receive buffer.
struct StalledClient {
  NativeSocket fd = ::socket(AF_INET, SOCK_STREAM, 0);
  explicit StalledClient(quint16 port) {
    const int small = 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, reinterpret_cast<const char*>(&small), sizeof small);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(port);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  }
  ~StalledClient() { closeSocket(fd); }
};

Bytes slice(std::size_t index) {
  Bytes bytes(kSlice);
  for (std::size_t i = 0; i < kSlice; ++i)
    bytes[i] = static_cast<std::uint8_t>((index * kSlice + i) % 251);
  return bytes;
}

class UbxServerTest : public ::testing::Test {
 protected:
  void start(ServerLimits limits = {}) {
    server = std::make_unique<UbxServer>(&notes, limits);
    std::string error;
    ASSERT_TRUE(server->listen(ListenAddress{"127.0.0.1", 0}, error)) << error;
    port =
        static_cast<quint16>(std::stoi(server->address().substr(server->address().rfind(':') + 1)));
  }
  void waitForClients(std::size_t count) {
    ASSERT_TRUE(pumpUntil([&] { return server->clientCount() == count; }));
  }
  // Slices first to first + count, as the walk hands them over.
  QByteArray send(std::size_t first, std::size_t count) {
    QByteArray sent;
    for (std::size_t i = first; i < first + count; ++i) {
      const Bytes bytes = slice(i);
      server->receiverBytes(bytes);
      sent.append(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<qsizetype>(bytes.size()));
    }
    return sent;
  }

  testing::RecordingNotes notes;
  std::unique_ptr<UbxServer> server;
  quint16 port = 0;
};

TEST_F(UbxServerTest, ListensOnLoopbackAndSaysWhichPortItGot) {
  start();
  EXPECT_NE(port, 0);
  EXPECT_EQ(server->address(), "127.0.0.1:" + std::to_string(port));
  EXPECT_TRUE(server->loopbackOnly());
  UbxServer second(&notes);
  std::string error;
  EXPECT_FALSE(second.listen(ListenAddress{"127.0.0.1", port}, error));  // taken
  EXPECT_NE(error.find("cannot listen on 127.0.0.1:" + std::to_string(port)), std::string::npos);
  EXPECT_FALSE(second.listen(ListenAddress{"gpsd.example", 0}, error));
}

TEST_F(UbxServerTest, EveryClientGetsEveryByteInOrderAndClientsComeAndGo) {
  start();
  auto first = std::make_unique<Client>(port);
  Client second(port);
  waitForClients(2);
  const QByteArray before = send(0, 500);
  ASSERT_TRUE(pumpUntil([&] {
    return first->received.size() == before.size() && second.received.size() == before.size();
  }));
  EXPECT_EQ(first->received, before);
  EXPECT_EQ(second.received, before);

  // Goes away; the server keeps serving. A closed peer and a half-closed one
  // look alike until the stream reaches them.
  first.reset();
  QByteArray between;
  std::size_t next = 500;
  ASSERT_TRUE(pumpUntil([&] {
    between += send(next++, 1);
    return server->clientCount() == 1;
  }));
  Client third(port);
  waitForClients(2);
  const QByteArray after = send(next, 500);
  ASSERT_TRUE(pumpUntil([&] {
    return third.received.size() == after.size() &&
           second.received.size() == before.size() + between.size() + after.size();
  }));
  EXPECT_EQ(third.received, after);
  EXPECT_EQ(second.received, before + between + after);
  ASSERT_GE(notes.lines.size(), 4u);
  EXPECT_NE(notes.lines[0].find(" connected"), std::string::npos);
}

TEST_F(UbxServerTest, ClientThatStopsReadingIsDroppedAndTheOthersMissNothing) {
  start(ServerLimits{.clientBufferBytes = 64 * 1024});
  Client reader(port);
  StalledClient stalled(port);
  waitForClients(2);
  QByteArray sent;
  std::size_t next = 0;
  // Past the kernel's buffers, the stalled client's own buffer overflows.
  ASSERT_TRUE(pumpUntil([&] {
    sent += send(next, 500);  // less than the limit between two turns of the event loop
    next += 500;
    return server->clientCount() == 1 || next > 2'000'000;
  }));
  ASSERT_EQ(server->clientCount(), 1u);
  ASSERT_TRUE(pumpUntil([&] { return reader.received.size() == sent.size(); }));
  EXPECT_EQ(reader.received, sent);
  const auto dropped =
      std::find_if(notes.lines.begin(), notes.lines.end(),
                   [](const std::string& l) { return l.find("dropped") != std::string::npos; });
  ASSERT_NE(dropped, notes.lines.end());
  EXPECT_NE(dropped->find("bytes not taken"), std::string::npos);
}

TEST_F(UbxServerTest, WritableServerPassesClientFramesAndReadOnlyDrainsThem) {
  std::vector<Bytes> passed;
  for (const bool writable : {false, true}) {
    start();
    if (writable) {
      server->acceptFrames(
          {[&](std::uint8_t cls, std::uint8_t id, std::span<const std::uint8_t> payload) {
             Bytes message{cls, id};
             message.insert(message.end(), payload.begin(), payload.end());
             passed.push_back(message);
             return gnss::UbxPassResult::Sent;
           },
           [] { return std::size_t{58}; },
           {}});
    }
    Client client(port);
    waitForClients(1);
    const Bytes poll = sim::ubxFrame(0x0A, 0x04, {});
    client.socket.write(reinterpret_cast<const char*>(poll.data()),
                        static_cast<qint64>(poll.size()));
    if (writable) {
      ASSERT_TRUE(pumpUntil([&] { return !passed.empty(); }));
    } else {
      ASSERT_TRUE(pumpUntil([&] { return client.socket.bytesToWrite() == 0; }));
      for (int i = 0; i < 20; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    EXPECT_EQ(passed.size(), writable ? 1u : 0u);
  }
  EXPECT_EQ(passed[0], (Bytes{0x0A, 0x04}));
}

// As `ncat HOST PORT </dev/null` does: it ends its sending and keeps reading.
TEST_F(UbxServerTest, AHalfClosedClientKeepsReceiving) {
  for (const bool writable : {false, true}) {
    start();
    if (writable) {
      server->acceptFrames({[](std::uint8_t, std::uint8_t, std::span<const std::uint8_t>) {
                              return gnss::UbxPassResult::Sent;
                            },
                            [] { return std::size_t{58}; },
                            {}});
    }
    Client client(port);
    waitForClients(1);
    ::shutdown(static_cast<NativeSocket>(client.socket.socketDescriptor()), kShutWrite);
    ASSERT_TRUE(pumpUntil([&] {
      return std::any_of(notes.lines.begin(), notes.lines.end(), [](const std::string& l) {
        return l.find("ended its sending") != std::string::npos;
      });
    }));
    const QByteArray sent = send(0, 100);
    ASSERT_TRUE(pumpUntil([&] { return client.received.size() == sent.size(); })) << writable;
    EXPECT_EQ(client.received, sent);
    EXPECT_EQ(server->clientCount(), 1u);
    notes.lines.clear();
  }
}

TEST_F(UbxServerTest, IdleClientsGiveTheirPlaceToANewOne) {
  start(ServerLimits{.maxClients = 3});
  std::vector<std::unique_ptr<StalledClient>> idle;
  for (int i = 0; i < 3; ++i) idle.push_back(std::make_unique<StalledClient>(port));
  waitForClients(3);
  Client late(port);
  ASSERT_TRUE(pumpUntil([&] {
    return std::any_of(notes.lines.begin(), notes.lines.end(), [](const std::string& l) {
      return l.find("its place went to a new client") != std::string::npos;
    });
  }));
  waitForClients(3);
  const QByteArray sent = send(0, 10);
  ASSERT_TRUE(pumpUntil([&] { return late.received.size() == sent.size(); }));
  EXPECT_EQ(late.received, sent);
}

// A client that closed looks half-closed until the stream reaches it: it
// gives its place up before a reader that is merely waiting for the stream.
TEST_F(UbxServerTest, AClientThatEndedItsSendingGivesItsPlaceUpFirst) {
  start(ServerLimits{.maxClients = 2});
  Client reader(port);
  waitForClients(1);
  const QByteArray first = send(0, 10);
  ASSERT_TRUE(pumpUntil([&] { return reader.received.size() == first.size(); }));
  auto gone = std::make_unique<Client>(port);
  waitForClients(2);
  gone.reset();
  ASSERT_TRUE(pumpUntil([&] {
    return std::any_of(notes.lines.begin(), notes.lines.end(), [](const std::string& l) {
      return l.find("ended its sending") != std::string::npos;
    });
  }));
  Client late(port);
  ASSERT_TRUE(pumpUntil([&] {
    return std::any_of(notes.lines.begin(), notes.lines.end(), [](const std::string& l) {
      return l.find("its place went to a new client") != std::string::npos;
    });
  }));
  const QByteArray second = send(10, 10);
  ASSERT_TRUE(pumpUntil([&] {
    return reader.received.size() == first.size() + second.size() &&
           late.received.size() == second.size();
  }));
  EXPECT_EQ(reader.socket.state(), QAbstractSocket::ConnectedState);
}

// Long before its buffer overflows at the stream's real rate.
TEST_F(UbxServerTest, ClientThatTakesNothingForTheStallLimitIsDropped) {
  ServerLimits limits;
  limits.stallLimitMs = 300;
  start(limits);
  Client reader(port);
  StalledClient stalled(port);
  waitForClients(2);
  std::size_t next = 0;
  ASSERT_TRUE(pumpUntil([&] {
    send(next++, 2);  // a trickle: the kernel's buffers fill, ours barely
    QThread::msleep(2);
    return server->clientCount() == 1;
  }));
  EXPECT_TRUE(std::any_of(notes.lines.begin(), notes.lines.end(), [](const std::string& l) {
    return l.find("took nothing for") != std::string::npos;
  }));
  EXPECT_EQ(reader.socket.state(), QAbstractSocket::ConnectedState);
}

// Connections of every kind, idle or churning, never cost a reader its place:
// 16 newcomers that never read, then connect-and-close, connections held for
// up to 0.5 s, and ones that end their sending at once, all at full places.
TEST_F(UbxServerTest, AReaderKeepsItsPlaceThroughChurnAndIdleNewcomers) {
  start();
  Client reader(port);
  waitForClients(1);
  QByteArray sent;
  std::size_t next = 0;
  QElapsedTimer pace;
  pace.start();
  const auto stream = [&] {
    if (pace.elapsed() < 50) return;  // the reader's pace, here twenty times the real one
    pace.restart();
    sent += send(next, 4);
    next += 4;
  };
  const auto pumpFor = [&](int milliseconds, const std::function<void()>& each) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < milliseconds) {
      each();
      stream();
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
  };
  sent += send(next, 4);
  next += 4;
  ASSERT_TRUE(pumpUntil([&] { return reader.received.size() == sent.size(); }));
  std::vector<std::unique_ptr<StalledClient>> idle;
  for (int i = 0; i < 16; ++i) idle.push_back(std::make_unique<StalledClient>(port));
  pumpFor(500, [] {});
  std::vector<std::pair<std::int64_t, std::unique_ptr<StalledClient>>> held;
  QElapsedTimer churn;
  churn.start();
  int round = 0;
  pumpFor(3000, [&] {
    StalledClient closed(port);
    auto halfClosed = std::make_unique<StalledClient>(port);
    ::shutdown(halfClosed->fd, kShutWrite);
    held.emplace_back(churn.elapsed() + (round % 2) * 400, std::move(halfClosed));
    if (++round % 3 == 0) held.emplace_back(churn.elapsed(), std::make_unique<StalledClient>(port));
    std::erase_if(held, [&](const auto& entry) { return churn.elapsed() - entry.first > 100; });
  });
  idle.clear();
  held.clear();
  ASSERT_TRUE(pumpUntil([&] { return reader.received.size() == sent.size(); }));
  EXPECT_EQ(reader.received, sent);
  EXPECT_EQ(reader.socket.state(), QAbstractSocket::ConnectedState);
  EXPECT_TRUE(std::any_of(notes.lines.begin(), notes.lines.end(), [](const std::string& l) {
    return l.find("refused: every place is taken") != std::string::npos;
  }));
}

}  // namespace
}  // namespace gpsdo::share
