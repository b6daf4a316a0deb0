// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The metrics endpoint: answers GET and HEAD of /metrics (origin or absolute
// form) with the page, of / with a landing page, and nothing else (400, 404,
// 405, 505). Each connection
// gets one answer and is closed. Every connection is taken from the listening
// socket at once and held in a table of fixed size: a request must arrive
// whole and small within a short deadline, an answer be taken within another,
// and when the table is full a new connection takes the place of the oldest
// one still sending its request, so no set of idle, slow or vanished clients
// can hold a scraper off.

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QObject>
#include <QTcpServer>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "share/listen_address.h"

class QTcpSocket;

namespace gpsdo::share {

// Room for a few hundred idle connections beside the scrapers, at a few KiB
// each: eviction is for floods, not for the usual crowd.
struct MetricsLimits {
  std::size_t connections = 256;
  int listenBacklog = 256;       // connections the kernel holds while the loop is busy
  int requestDeadlineMs = 2000;  // from connecting to the blank line
  int answerDeadlineMs = 5000;   // from the answer to the client taking it
  qint64 largestRequest = 8192;
};

class MetricsServer : public QObject {
 public:
  explicit MetricsServer(std::function<std::string()> page, MetricsLimits limits = {});
  ~MetricsServer() override;
  MetricsServer(const MetricsServer&) = delete;
  MetricsServer& operator=(const MetricsServer&) = delete;

  // False with the reason when the address cannot be listened on.
  bool listen(const ListenAddress& where, std::string& error);
  quint16 port() const { return server_.serverPort(); }
  std::size_t openConnections() const { return connections_.size(); }

 private:
  struct Connection {
    QTcpSocket* socket = nullptr;
    QDeadlineTimer deadline;
    bool answered = false;
    QByteArray request;
  };
  void accept();
  void makeRoom();
  void read(QTcpSocket* socket);
  void answer(Connection& connection);
  void drop(QTcpSocket* socket);
  void sweep();
  Connection* find(QTcpSocket* socket);

  QByteArray page();

  std::function<std::string()> render_;
  QByteArray page_;
  QElapsedTimer rendered_;  // since page_ was rendered
  MetricsLimits limits_;
  QTcpServer server_;
  QTimer sweeper_;
  std::vector<Connection> connections_;  // oldest first
};

}  // namespace gpsdo::share
