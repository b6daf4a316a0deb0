// SPDX-License-Identifier: BSD-3-Clause
#include "share/ubx_server.h"

#include <QHostAddress>
#include <QTcpSocket>
#include <algorithm>
#include <chrono>

#include "share/host_endpoint.h"

namespace gpsdo::share {
namespace {

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

struct UbxServer::Client {
  QTcpSocket* socket = nullptr;
  std::string name;
  std::unique_ptr<ClientWriter> writer;  // writable mode only
  std::int64_t lastProgressMs = 0;       // took stream bytes or sent some
  bool closed = false;
};

UbxServer::UbxServer(platform::TraceNotes* notes, ServerLimits limits)
    : notes_(notes), limits_(limits) {
  QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { acceptClients(); });
}

UbxServer::~UbxServer() {
  for (auto& client : clients_) {
    client->socket->disconnect(this);
    client->socket->abort();
  }
}

bool UbxServer::listen(const ListenAddress& address, std::string& error) {
  const QHostAddress host = hostAddress(address.host);
  if (host.isNull()) {
    error = "not an address: " + address.host;
    return false;
  }
  if (!server_.listen(host, address.port)) {
    error = "cannot listen on " + endpointText(host, address.port) + ": " +
            server_.errorString().toStdString();
    return false;
  }
  return true;
}

std::string UbxServer::address() const {
  return endpointText(server_.serverAddress(), server_.serverPort());
}

bool UbxServer::loopbackOnly() const {
  return server_.serverAddress().isLoopback();
}

void UbxServer::acceptFrames(UbxCommandPath path) {
  queue_ = std::make_unique<FrameQueue>(std::move(path), notes_, limits_.queue);
}

std::size_t UbxServer::clientCount() const {
  return static_cast<std::size_t>(
      std::count_if(clients_.begin(), clients_.end(), [](const auto& c) { return !c->closed; }));
}

void UbxServer::acceptClients() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    auto client = std::make_unique<Client>();
    client->socket = socket;
    client->name = endpointText(socket->peerAddress(), socket->peerPort());
    if (clientCount() >= limits_.maxClients) makeRoom();
    if (queue_) client->writer = std::make_unique<ClientWriter>(*queue_, notes_, client->name);
    // A small kernel share lets a client that never reads show as one soon.
    socket->setSocketOption(QAbstractSocket::SendBufferSizeSocketOption,
                            limits_.kernelSendBufferBytes);
    client->lastProgressMs = nowMs();
    Client* raw = client.get();
    QObject::connect(socket, &QTcpSocket::readyRead, this, [this, raw] { readFrom(*raw); });
    QObject::connect(socket, &QTcpSocket::bytesWritten, this,
                     [raw] { raw->lastProgressMs = nowMs(); });
    QObject::connect(socket, &QTcpSocket::disconnected, this,
                     [this, raw] { close(*raw, "disconnected"); });
    if (notes_) notes_->note("ubx-server " + client->name + " connected");
    clients_.push_back(std::move(client));
  }
}

void UbxServer::readFrom(Client& client) {
  while (!client.closed && client.socket->bytesAvailable() > 0) {
    const qint64 n = client.socket->read(reinterpret_cast<char*>(readBuffer_.data()),
                                         static_cast<qint64>(readBuffer_.size()));
    if (n <= 0) return;
    client.lastProgressMs = nowMs();
    // A read-only server drains what clients send and ignores it.
    if (client.writer)
      client.writer->receive(std::span(readBuffer_).first(static_cast<std::size_t>(n)));
  }
}

// Idle connections must not lock out the next client for long.
void UbxServer::makeRoom() {
  Client* idlest = nullptr;
  for (auto& client : clients_) {
    if (!client->closed && (!idlest || client->lastProgressMs < idlest->lastProgressMs)) {
      idlest = client.get();
    }
  }
  if (idlest) close(*idlest, "dropped: its place went to a new client");
}

void UbxServer::dropStalled() {
  const std::int64_t now = nowMs();
  for (auto& client : clients_) {
    if (!client->closed && client->socket->bytesToWrite() > 0 &&
        now - client->lastProgressMs > limits_.stallLimitMs) {
      close(*client,
            "dropped: took nothing for " + std::to_string(limits_.stallLimitMs / 1000) + " s");
    }
  }
}

void UbxServer::receiverBytes(std::span<const std::uint8_t> bytes) {
  dropStalled();
  for (auto& client : clients_) {
    if (client->closed) continue;
    const auto waiting = static_cast<std::size_t>(client->socket->bytesToWrite());
    if (waiting + bytes.size() > limits_.clientBufferBytes) {
      close(*client, "dropped: " + std::to_string(waiting) + " bytes not taken");
      continue;
    }
    client->socket->write(reinterpret_cast<const char*>(bytes.data()),
                          static_cast<qint64>(bytes.size()));
  }
}

// Sockets go later, from the event loop: close may run inside their own signals.
void UbxServer::close(Client& client, const std::string& why) {
  if (client.closed) return;
  client.closed = true;
  client.socket->disconnect(this);
  client.socket->abort();
  if (notes_) notes_->note("ubx-server " + client.name + " " + why);
  if (removalQueued_) return;
  removalQueued_ = true;
  QMetaObject::invokeMethod(
      this, [this] { removeClosed(); }, Qt::QueuedConnection);
}

void UbxServer::removeClosed() {
  removalQueued_ = false;
  std::erase_if(clients_, [](const std::unique_ptr<Client>& client) {
    if (client->closed) client->socket->deleteLater();
    return client->closed;
  });
}

}  // namespace gpsdo::share
