// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The metrics endpoint: answers a plain GET of /metrics with the page, and
// nothing else (404, 405). Each connection gets one answer and is closed; a
// request that does not arrive whole within a few seconds, or is too large,
// is dropped.

#include <QObject>
#include <QTcpServer>
#include <functional>
#include <string>

#include "share/listen_address.h"

class QTcpSocket;

namespace gpsdo::cli {

class MetricsServer : public QObject {
 public:
  explicit MetricsServer(std::function<std::string()> page);
  ~MetricsServer() override;
  MetricsServer(const MetricsServer&) = delete;
  MetricsServer& operator=(const MetricsServer&) = delete;

  // False with the reason when the address cannot be listened on.
  bool listen(const share::ListenAddress& where, std::string& error);
  quint16 port() const { return server_.serverPort(); }

 private:
  void accept();
  void answer(QTcpSocket* socket);

  std::function<std::string()> page_;
  QTcpServer server_;
  int open_ = 0;  // connections accepted and not yet gone
};

}  // namespace gpsdo::cli
