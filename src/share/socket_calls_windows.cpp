// SPDX-License-Identifier: BSD-3-Clause
#include <winsock2.h>
#include <ws2tcpip.h>

#include <QHostAddress>
#include <climits>

#include "share/host_endpoint.h"
#include "share/socket_calls.h"

namespace gpsdo::share::socket_calls {
namespace {

SOCKET handle(Descriptor socket) {
  return static_cast<SOCKET>(socket);
}

int chunk(std::size_t size) {
  return size > INT_MAX ? INT_MAX : static_cast<int>(size);
}

Result outcomeOf(int n) {
  if (n > 0) return {Outcome::Moved, static_cast<std::size_t>(n), {}};
  if (n == 0) return {Outcome::Ended, 0, {}};
  const int error = WSAGetLastError();
  if (error == WSAEWOULDBLOCK || error == WSAEINTR) return {Outcome::WouldBlock, 0, {}};
  return {Outcome::Failed, 0, "socket error " + std::to_string(error)};
}

}  // namespace

void prepare(Descriptor socket, int sendBufferBytes) {
  u_long on = 1;
  ::ioctlsocket(handle(socket), FIONBIO, &on);
  ::setsockopt(handle(socket), SOL_SOCKET, SO_SNDBUF,
               reinterpret_cast<const char*>(&sendBufferBytes), sizeof sendBufferBytes);
}

Result receive(Descriptor socket, std::uint8_t* into, std::size_t size) {
  return outcomeOf(::recv(handle(socket), reinterpret_cast<char*>(into), chunk(size), 0));
}

Result send(Descriptor socket, const std::uint8_t* from, std::size_t size) {
  const int n = ::send(handle(socket), reinterpret_cast<const char*>(from), chunk(size), 0);
  if (n == 0) return {Outcome::WouldBlock, 0, {}};
  return outcomeOf(n);
}

void close(Descriptor socket) {
  ::closesocket(handle(socket));
}

std::string peerName(Descriptor socket) {
  sockaddr_storage address{};
  int size = sizeof address;
  if (::getpeername(handle(socket), reinterpret_cast<sockaddr*>(&address), &size) != 0) return "?";
  const QHostAddress host(reinterpret_cast<const sockaddr*>(&address));
  const u_short port = address.ss_family == AF_INET6
                           ? ntohs(reinterpret_cast<const sockaddr_in6*>(&address)->sin6_port)
                           : ntohs(reinterpret_cast<const sockaddr_in*>(&address)->sin_port);
  return endpointText(host, port);
}

}  // namespace gpsdo::share::socket_calls
