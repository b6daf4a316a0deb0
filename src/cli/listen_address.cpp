#include "cli/listen_address.h"

namespace gpsdo::cli {

std::optional<ListenAddress> parseListenAddress(const QString& text) {
  const qsizetype colon = text.lastIndexOf(':');
  QString host = colon < 0 ? QString() : text.left(colon);
  if (host.startsWith('[') && host.endsWith(']')) host = host.mid(1, host.size() - 2);
  bool ok = false;
  const uint port = text.mid(colon + 1).toUInt(&ok);
  if (!ok || port > 65535) return std::nullopt;
  ListenAddress listen{QHostAddress(QHostAddress::LocalHost), static_cast<quint16>(port)};
  if (colon >= 0 && !listen.address.setAddress(host)) return std::nullopt;
  return listen;
}

}  // namespace gpsdo::cli
