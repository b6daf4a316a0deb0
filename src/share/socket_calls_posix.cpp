// SPDX-License-Identifier: BSD-3-Clause
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QHostAddress>
#include <cerrno>
#include <cstring>

#include "share/host_endpoint.h"
#include "share/socket_calls.h"

namespace gpsdo::share::socket_calls {
namespace {

#if defined(MSG_NOSIGNAL)
constexpr int kSendFlags = MSG_NOSIGNAL;
#else
constexpr int kSendFlags = 0;  // SO_NOSIGPIPE instead
#endif

int fd(Descriptor socket) {
  return static_cast<int>(socket);
}

Result outcomeOf(ssize_t n) {
  if (n > 0) return {Outcome::Moved, static_cast<std::size_t>(n), {}};
  if (n == 0) return {Outcome::Ended, 0, {}};
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)
    return {Outcome::WouldBlock, 0, {}};
  return {Outcome::Failed, 0, std::strerror(errno)};
}

}  // namespace

void prepare(Descriptor socket, int sendBufferBytes) {
  ::fcntl(fd(socket), F_SETFL, ::fcntl(fd(socket), F_GETFL) | O_NONBLOCK);
  ::setsockopt(fd(socket), SOL_SOCKET, SO_SNDBUF, &sendBufferBytes, sizeof sendBufferBytes);
#if defined(SO_NOSIGPIPE)
  const int on = 1;
  ::setsockopt(fd(socket), SOL_SOCKET, SO_NOSIGPIPE, &on, sizeof on);
#endif
}

Result receive(Descriptor socket, std::uint8_t* into, std::size_t size) {
  return outcomeOf(::recv(fd(socket), into, size, 0));
}

Result send(Descriptor socket, const std::uint8_t* from, std::size_t size) {
  const ssize_t n = ::send(fd(socket), from, size, kSendFlags);
  if (n == 0) return {Outcome::WouldBlock, 0, {}};
  return outcomeOf(n);
}

void close(Descriptor socket) {
  ::close(fd(socket));
}

std::string peerName(Descriptor socket) {
  sockaddr_storage address{};
  socklen_t size = sizeof address;
  if (::getpeername(fd(socket), reinterpret_cast<sockaddr*>(&address), &size) != 0) return "?";
  const QHostAddress host(reinterpret_cast<const sockaddr*>(&address));
  const std::uint16_t port = address.ss_family == AF_INET6
                                 ? ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port)
                                 : ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
  return endpointText(host, port);
}

}  // namespace gpsdo::share::socket_calls
