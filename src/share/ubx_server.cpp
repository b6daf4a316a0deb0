// SPDX-License-Identifier: BSD-3-Clause
#include "share/ubx_server.h"

#include <QElapsedTimer>
#include <QHostAddress>
#include <algorithm>

#include "share/client_socket.h"
#include "share/host_endpoint.h"

namespace gpsdo::share {

struct UbxServer::Client {
  std::unique_ptr<ClientSocket> socket;
  std::string name;
  std::unique_ptr<ClientWriter> writer;  // writable mode only
  QElapsedTimer progress;  // since it took stream bytes or, writable, sent a whole frame;
                           // the connection itself is none
  bool tookAny = false;
  bool ended = false;  // its sending: half-closed, or gone
  bool tookSinceEnded = false;
  bool closed = false;

  void progressed() {
    progress.start();
    tookAny = true;
    tookSinceEnded = ended;
  }
  // A newcomer, or one that closed and is only not yet seen to be gone.
  bool unproven() const { return !tookAny || (ended && !tookSinceEnded); }
};

void UbxServer::Listener::incomingConnection(qintptr socket) {
  if (onConnection) onConnection(socket);
}

UbxServer::UbxServer(platform::TraceNotes* notes, ServerLimits limits)
    : notes_(notes), limits_(limits) {
  server_.onConnection = [this](qintptr socket) { accept(socket); };
}

UbxServer::~UbxServer() = default;

bool UbxServer::listen(const ListenAddress& address, std::string& error) {
  const QHostAddress host = listenHost(address.host, error);
  if (host.isNull()) return false;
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
  queue_ = std::make_unique<FrameQueue>(std::move(path), &notes_, limits_.queue);
}

std::size_t UbxServer::clientCount() const {
  return static_cast<std::size_t>(
      std::count_if(clients_.begin(), clients_.end(), [](const auto& c) { return !c->closed; }));
}

void UbxServer::accept(qintptr descriptor) {
  auto client = std::make_unique<Client>();
  Client* raw = client.get();
  const auto socket = static_cast<socket_calls::Descriptor>(descriptor);
  client->name = socket_calls::peerName(socket);
  client->progress.start();
  if (queue_) client->writer = std::make_unique<ClientWriter>(*queue_, &notes_, client->name);
  ClientSocket::Events events;
  // A read-only server drains what clients send and ignores it.
  events.received = [raw](std::span<const std::uint8_t> bytes) {
    if (!raw->writer || raw->closed) return;
    const std::size_t before = raw->writer->accepted();
    raw->writer->receive(bytes);
    if (raw->writer->accepted() > before) raw->progressed();
  };
  events.ended = [this, raw] {
    raw->ended = true;
    notes_.note("ubx-server " + raw->name + " ended its sending; still served");
  };
  events.took = [raw] { raw->progressed(); };
  events.failed = [this, raw](const std::string& why) { close(*raw, "disconnected: " + why); };
  client->socket =
      std::make_unique<ClientSocket>(socket, limits_.clientBufferBytes,
                                     limits_.kernelSendBufferBytes, readBuffer_, std::move(events));
  notes_.note("ubx-server " + client->name + " connected");
  clients_.push_back(std::move(client));
  if (clientCount() > limits_.maxClients) makeRoom(*raw);
}

// Connections, idle or churning, never cost a reader its place. The first to
// go is a connection that has taken nothing yet (the oldest, so that idle ones
// cycle out), or one that closed and has taken nothing since; then a client
// that does not keep up, idle longest. When every other client keeps up, the
// newcomer is refused.
void UbxServer::makeRoom(Client& newcomer) {
  const auto rank = [](const Client& client) {
    if (client.unproven()) return 0;
    return client.socket->waiting() > 0 ? 1 : 2;
  };
  const auto before = [&rank](const Client& a, const Client& b) {
    if (rank(a) != rank(b)) return rank(a) < rank(b);
    return a.progress.msecsSinceReference() < b.progress.msecsSinceReference();
  };
  Client* first = nullptr;  // the newcomer at the latest: it is last
  for (auto& client : clients_) {
    if (!client->closed && rank(*client) < 2 && (!first || before(*client, *first)))
      first = client.get();
  }
  if (first == &newcomer) return close(newcomer, "refused: every place is taken");
  close(*first, "dropped: its place went to a new client");
}

void UbxServer::dropStalled() {
  for (auto& client : clients_) {
    if (!client->closed && client->socket->waiting() > 0 &&
        client->progress.hasExpired(limits_.stallLimitMs)) {
      close(*client,
            "dropped: took nothing for " + std::to_string(limits_.stallLimitMs / 1000) + " s");
    }
  }
}

void UbxServer::receiverBytes(std::span<const std::uint8_t> bytes) {
  dropStalled();
  for (auto& client : clients_) {
    if (client->closed) continue;
    const std::size_t waiting = client->socket->waiting();
    if (!client->socket->write(bytes)) {
      close(*client, "dropped: " + std::to_string(waiting) + " bytes not taken");
    }
  }
}

// Clients go later, from the event loop: close may run inside their own events.
void UbxServer::close(Client& client, const std::string& why) {
  if (client.closed) return;
  client.closed = true;
  client.socket->stop();
  notes_.note("ubx-server " + client.name + " " + why);
  if (removalQueued_) return;
  removalQueued_ = true;
  QMetaObject::invokeMethod(
      this, [this] { removeClosed(); }, Qt::QueuedConnection);
}

void UbxServer::removeClosed() {
  removalQueued_ = false;
  std::erase_if(clients_, [](const std::unique_ptr<Client>& client) { return client->closed; });
}

}  // namespace gpsdo::share
