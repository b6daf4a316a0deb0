// SPDX-License-Identifier: BSD-3-Clause
#include "share/host_endpoint.h"

#include "platform/text/quoted_text.h"

namespace gpsdo::share {

QHostAddress hostAddress(const std::string& host) {
  if (host == "localhost") return QHostAddress(QHostAddress::LocalHost);
  return QHostAddress(QString::fromStdString(host));
}

QHostAddress listenHost(const std::string& host, std::string& error) {
  const QHostAddress address = hostAddress(host);
  if (address.isNull()) error = "not an address: " + platform::quotedValue(host);
  return address;
}

std::string endpointText(const QHostAddress& host, quint16 port) {
  const std::string text = host.toString().toStdString();
  const bool v6 = host.protocol() == QAbstractSocket::IPv6Protocol;
  return (v6 ? "[" + text + "]" : text) + ":" + std::to_string(port);
}

}  // namespace gpsdo::share
