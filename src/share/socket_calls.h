// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The few system calls on a connected TCP socket that the UBX server makes
// itself, one file per platform.

#include <cstddef>
#include <cstdint>
#include <string>

namespace gpsdo::share::socket_calls {

using Descriptor = std::intptr_t;

enum class Outcome {
  Moved,       // count bytes went
  WouldBlock,  // nothing now
  Ended,       // the peer ended its sending (reads only)
  Failed,      // the connection is broken: error says why
};

struct Result {
  Outcome outcome = Outcome::Failed;
  std::size_t count = 0;
  std::string error;
};

// Non-blocking, no SIGPIPE, and a send buffer of sendBufferBytes.
void prepare(Descriptor socket, int sendBufferBytes);
Result receive(Descriptor socket, std::uint8_t* into, std::size_t size);
Result send(Descriptor socket, const std::uint8_t* from, std::size_t size);
void close(Descriptor socket);
// "127.0.0.1:5000", "[::1]:5000"; "?" when the system does not say.
std::string peerName(Descriptor socket);

}  // namespace gpsdo::share::socket_calls
