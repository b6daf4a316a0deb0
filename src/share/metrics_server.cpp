// SPDX-License-Identifier: BSD-3-Clause
#include "share/metrics_server.h"

#include <QTcpSocket>
#include <algorithm>

#include "share/host_endpoint.h"
#include "share/http_request.h"

namespace gpsdo::share {
namespace {

constexpr int kSweepMs = 100;
// Devices are read once a second: a page younger than that is as fresh.
constexpr std::int64_t kPageLifeMs = 1000;

QDeadlineTimer deadlineIn(int milliseconds) {
  return QDeadlineTimer(milliseconds, Qt::PreciseTimer);
}

}  // namespace

MetricsServer::MetricsServer(std::function<std::string()> page, MetricsLimits limits)
    : render_(std::move(page)), limits_(limits) {
  connections_.reserve(limits_.connections);
  connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
  connect(&sweeper_, &QTimer::timeout, this, [this] { sweep(); });
  sweeper_.start(kSweepMs);
}

MetricsServer::~MetricsServer() {
  for (Connection& connection : connections_) {
    connection.socket->disconnect(this);
    connection.socket->abort();
  }
}

bool MetricsServer::listen(const ListenAddress& where, std::string& error) {
  const QHostAddress host = listenHost(where.host, error);
  if (host.isNull()) return false;
  server_.setListenBacklogSize(limits_.listenBacklog);
  if (server_.listen(host, where.port)) return true;
  error = server_.errorString().toStdString();
  return false;
}

// Nothing waits in the server's own queue, where a closing peer goes unseen.
void MetricsServer::accept() {
  while (QTcpSocket* socket = server_.nextPendingConnection()) {
    if (connections_.size() >= limits_.connections) makeRoom();
    socket->setReadBufferSize(limits_.largestRequest + 1);
    connections_.push_back({socket, deadlineIn(limits_.requestDeadlineMs), false, {}});
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { read(socket); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
    read(socket);  // its request may have come with it
  }
}

// A scraper sends its request at once: the oldest still sending is the
// likeliest idle or slow; an answer not yet taken goes only after those.
void MetricsServer::makeRoom() {
  const auto sending = std::find_if(connections_.begin(), connections_.end(),
                                    [](const Connection& c) { return !c.answered; });
  drop(sending != connections_.end() ? sending->socket : connections_.front().socket);
}

MetricsServer::Connection* MetricsServer::find(QTcpSocket* socket) {
  const auto at = std::find_if(connections_.begin(), connections_.end(),
                               [socket](const Connection& c) { return c.socket == socket; });
  return at == connections_.end() ? nullptr : &*at;
}

void MetricsServer::read(QTcpSocket* socket) {
  Connection* connection = find(socket);
  if (!connection) return;
  if (connection->answered) {
    socket->readAll();  // what follows the request is not looked at
    return;
  }
  const qint64 room = limits_.largestRequest + 1 - connection->request.size();
  connection->request += socket->read(room);
  if (requestComplete(connection->request) || connection->request.size() > limits_.largestRequest) {
    answer(*connection);
  }
}

void MetricsServer::answer(Connection& connection) {
  connection.answered = true;
  connection.deadline = deadlineIn(limits_.answerDeadlineMs);
  const QByteArray request = std::move(connection.request);
  connection.request = {};
  QTcpSocket* socket = connection.socket;
  const HttpAnswer answer = httpAnswer(request, limits_.largestRequest, [this] { return page(); });
  socket->write(answer.head);
  socket->write(answer.body);
  socket->disconnectFromHost();
}

// Rendered once per scrape instant: every answer of it holds the same bytes,
// so the table's memory does not grow with the page times the connections.
QByteArray MetricsServer::page() {
  if (page_.isEmpty() || rendered_.hasExpired(kPageLifeMs)) {
    page_ = QByteArray::fromStdString(render_());
    rendered_.start();
  }
  return page_;
}

// The socket goes later: this may run inside its own signal.
void MetricsServer::drop(QTcpSocket* socket) {
  Connection* connection = find(socket);
  if (!connection) return;
  connections_.erase(connections_.begin() + (connection - connections_.data()));
  socket->disconnect(this);
  socket->abort();
  socket->deleteLater();
}

void MetricsServer::sweep() {
  std::erase_if(connections_, [this](const Connection& connection) {
    if (!connection.deadline.hasExpired()) return false;
    connection.socket->disconnect(this);
    connection.socket->abort();
    connection.socket->deleteLater();
    return true;
  });
}

}  // namespace gpsdo::share
