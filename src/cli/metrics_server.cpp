// SPDX-License-Identifier: BSD-3-Clause
#include "cli/metrics_server.h"

#include <QTcpSocket>
#include <QTimer>

#include "share/host_endpoint.h"

namespace gpsdo::cli {
namespace {

// Answers HTTP from Qt's event loop, driven by socket signals. A new connection runs accept(),
// which counts the socket and connects its signals; arriving bytes run answer(), which waits for
// the whole header, picks one response and starts the close. A closed socket deletes itself, and
// its destruction lowers the count and lets accept() take the next one waiting. The page is built
// anew for each request that is granted.
constexpr qint64 kLargestRequest = 8192;
constexpr int kRequestTimeoutMs = 5000;
// More at once is no scraper but a flood; they wait for the kernel's backlog.
constexpr int kMostConnections = 32;

void respond(QTcpSocket* socket, const char* status, const QByteArray& type, const QByteArray& body,
             const QByteArray& extraHeaders = {}) {
  // extraHeaders must end each header with its own line break, since the blank line before the
  // body follows directly.
  QByteArray response = QByteArray("HTTP/1.1 ") + status + "\r\nContent-Type: " + type +
                        "\r\nContent-Length: " + QByteArray::number(body.size()) +
                        "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + body;
  socket->write(response);
  // Closes only after the bytes just written have gone out, so the response is not cut short.
  socket->disconnectFromHost();
}

}  // namespace

MetricsServer::MetricsServer(std::function<std::string()> page) : page_(std::move(page)) {
  connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
}

// The connections still open go with the server; they must not call back into it.
MetricsServer::~MetricsServer() {
  for (QTcpSocket* socket : server_.findChildren<QTcpSocket*>()) socket->disconnect(this);
}

bool MetricsServer::listen(const share::ListenAddress& where, std::string& error) {
  const QHostAddress host = share::hostAddress(where.host);
  if (host.isNull()) {
    error = "not an address: " + where.host;
    return false;
  }
  if (server_.listen(host, where.port)) return true;
  error = server_.errorString().toStdString();
  return false;
}

void MetricsServer::accept() {
  while (open_ < kMostConnections && server_.hasPendingConnections()) {
    QTcpSocket* socket = server_.nextPendingConnection();
    ++open_;
    connect(socket, &QObject::destroyed, this, [this] {
      --open_;
      accept();
    });
    connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QTcpSocket::readyRead, this, [this, socket] { answer(socket); });
    // The socket is the timer's context, so the timer lapses if the socket is deleted first.
    QTimer::singleShot(kRequestTimeoutMs, socket, [socket] { socket->abort(); });
  }
}

void MetricsServer::answer(QTcpSocket* socket) {
  if (socket->property("answered").toBool()) return;
  // peek leaves the bytes in place, so each call sees the request from its start. The extra byte
  // tells full from too large: 8192 bytes without a blank line wait for more, 8193 get a 400.
  const QByteArray request = socket->peek(kLargestRequest + 1);
  const bool whole = request.contains("\r\n\r\n") || request.contains("\n\n");
  if (!whole && request.size() <= kLargestRequest) return;  // more to come
  socket->setProperty("answered", true);
  const QList<QByteArray> line = request.left(request.indexOf('\n')).trimmed().split(' ');
  const QByteArray text = "text/plain; charset=utf-8";
  if (!whole || line.size() != 3 || !line[2].startsWith("HTTP/")) {
    respond(socket, "400 Bad Request", text, "bad request\n");
  } else if (line[0] != "GET") {
    respond(socket, "405 Method Not Allowed", text, "only GET\n", "Allow: GET\r\n");
  } else if (line[1] != "/metrics" && !line[1].startsWith("/metrics?")) {
    respond(socket, "404 Not Found", text, "the metrics are at /metrics\n");
  } else {
    respond(socket, "200 OK", "text/plain; version=0.0.4; charset=utf-8",
            QByteArray::fromStdString(page_()));
  }
}

}  // namespace gpsdo::cli
