#pragma once
// "[ADDRESS:]PORT" of the serve command's endpoints: loopback unless an
// address is given ("0.0.0.0:9100", "[::1]:9100"); port 0 takes a free one.

#include <QHostAddress>
#include <QString>
#include <optional>

namespace gpsdo::cli {

struct ListenAddress {
  QHostAddress address;
  quint16 port = 0;
};

std::optional<ListenAddress> parseListenAddress(const QString& text);

}  // namespace gpsdo::cli
