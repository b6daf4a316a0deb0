// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The receiver's byte stream for TCP clients (gpsd, ubxtool, PyGPSClient):
// every byte goes to every client, unchanged and in order. Each client has a
// bounded buffer; one that lets it overflow is dropped, so a slow client never
// holds up the window, the device link or the other clients. Clients come and
// go at any time; the server outlives device switches and unplugging. Runs on
// the window's event loop, without threads.

#include <QObject>
#include <QTcpServer>
#include <array>
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "device/receiver_bytes.h"
#include "platform/services.h"
#include "platform/trace_notes.h"
#include "share/client_writer.h"
#include "share/listen_address.h"

class QTcpSocket;

namespace gpsdo::share {

struct ServerLimits {
  std::size_t clientBufferBytes = 256 * 1024;  // minutes of the stream
  std::size_t maxClients = 16;
};

class UbxServer final : public QObject, public device::ReceiverByteObserver {
 public:
  // notes may be null.
  explicit UbxServer(platform::TraceNotes* notes, ServerLimits limits = {});
  ~UbxServer() override;

  bool listen(const ListenAddress& address, std::string& error);
  // "127.0.0.1:2947", "[::1]:2947": where it listens, with the port it got.
  std::string address() const;
  bool loopbackOnly() const;

  // Writable mode: whole frames from clients go to commands, paced by pauser.
  void acceptFrames(UbxCommandPath commands, platform::Pauser& pauser);

  void receiverBytes(std::span<const std::uint8_t> bytes) override;
  std::size_t clientCount() const;

 private:
  struct Client;
  void acceptClients();
  void readFrom(Client& client);
  void close(Client& client, const std::string& why);
  void removeClosed();

  platform::TraceNotes* notes_;
  ServerLimits limits_;
  QTcpServer server_;
  std::vector<std::unique_ptr<Client>> clients_;
  UbxCommandPath commands_;
  platform::Pauser* pauser_ = nullptr;
  std::array<std::uint8_t, 4096> readBuffer_{};
  bool removalQueued_ = false;
};

}  // namespace gpsdo::share
