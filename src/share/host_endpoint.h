// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A parsed listen address as Qt's sockets take it, and an endpoint as messages show it.

#include <QHostAddress>
#include <string>

namespace gpsdo::share {

// Null when host is neither an IP literal nor "localhost".
QHostAddress hostAddress(const std::string& host);

// "127.0.0.1:2947", "[::1]:2947".
std::string endpointText(const QHostAddress& host, quint16 port);

}  // namespace gpsdo::share
