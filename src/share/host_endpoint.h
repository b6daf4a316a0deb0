// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A parsed listen address as Qt's sockets take it, and an endpoint as messages show it.

#include <QHostAddress>
#include <string>

namespace gpsdo::share {

// Null when host is neither an IP literal nor "localhost".
QHostAddress hostAddress(const std::string& host);

// The same for a server to listen on; when null, error says why.
QHostAddress listenHost(const std::string& host, std::string& error);

// "127.0.0.1:2947", "[::1]:2947".
std::string endpointText(const QHostAddress& host, quint16 port);

}  // namespace gpsdo::share
