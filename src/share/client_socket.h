// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One TCP client of the UBX server, read and written with the system's own
// calls: Qt's sockets close the connection when the peer ends its sending,
// and a client that has only half-closed (`ncat … </dev/null`) still wants
// the stream. Bytes not yet taken wait in a ring of fixed size, allocated
// once and left untouched beyond what is used (it starts again at its
// beginning whenever the client has taken everything), so a client that
// keeps up costs a page, not the whole ring; a write that does not fit is
// refused.

#include <QSocketNotifier>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "share/socket_calls.h"

namespace gpsdo::share {

class ClientSocket {
 public:
  struct Events {
    std::function<void(std::span<const std::uint8_t>)> received;
    std::function<void()> ended;                         // the client's sending, not the connection
    std::function<void()> took;                          // the client took stream bytes
    std::function<void(const std::string& why)> failed;  // the connection is gone
  };

  ClientSocket(socket_calls::Descriptor socket, std::size_t bufferBytes, int kernelSendBufferBytes,
               std::span<std::uint8_t> readBuffer, Events events);
  ~ClientSocket();
  ClientSocket(const ClientSocket&) = delete;
  ClientSocket& operator=(const ClientSocket&) = delete;

  // False when the bytes do not fit beside those still waiting.
  bool write(std::span<const std::uint8_t> bytes);
  std::size_t waiting() const { return size_; }
  // No more events: the connection ends with this object.
  void stop();

 private:
  void readSome();
  void flush();
  void fail(const std::string& why);

  socket_calls::Descriptor socket_;
  std::span<std::uint8_t> readBuffer_;
  Events events_;
  std::unique_ptr<std::uint8_t[]> ring_;
  std::size_t capacity_;
  std::size_t head_ = 0;
  std::size_t size_ = 0;
  QSocketNotifier readable_;
  QSocketNotifier writable_;
  bool failed_ = false;
};

}  // namespace gpsdo::share
