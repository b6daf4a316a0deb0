// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The receiver's byte stream for TCP clients (gpsd, ubxtool, PyGPSClient):
// every byte goes to every client, unchanged and in order. Each client has a
// bounded buffer; one that lets it overflow, or takes nothing of it for
// stallLimitMs, is dropped, so a slow client never holds up the window, the
// device link or the other clients. When every place is taken, a new client
// takes the place of a connection that has taken nothing yet or of one that
// does not keep up, never of a reader that keeps up: then it is refused.
// Clients come and go at any time; the server outlives device switches and
// unplugging. Runs on the window's event loop, without threads.

#include <QObject>
#include <QTcpServer>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "device/receiver_bytes.h"
#include "platform/trace_notes.h"
#include "share/client_writer.h"
#include "share/frame_queue.h"
#include "share/listen_address.h"
#include "share/note_summary.h"

namespace gpsdo::share {

struct ServerLimits {
  std::size_t clientBufferBytes = 256 * 1024;  // minutes of the stream
  std::size_t maxClients = 16;
  // Loopback's kernel buffers hold minutes of the stream before a client that
  // never reads stops taking it; a minute more without progress is no reader.
  int stallLimitMs = 60 * 1000;
  int kernelSendBufferBytes = 16 * 1024;
  QueueLimits queue = {};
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

  // Writable mode: whole frames from clients go to the receiver through path,
  // from a queue drained at the device's pacing.
  void acceptFrames(UbxCommandPath path);

  void receiverBytes(std::span<const std::uint8_t> bytes) override;
  std::size_t clientCount() const;

 private:
  struct Client;
  // Takes each connection before Qt wraps it in a socket of its own.
  class Listener final : public QTcpServer {
   public:
    std::function<void(qintptr)> onConnection;

   protected:
    void incomingConnection(qintptr socket) override;
  };
  void accept(qintptr socket);
  void close(Client& client, const std::string& why);
  void removeClosed();
  void makeRoom(Client& newcomer);
  void dropStalled();

  NoteSummary notes_;
  ServerLimits limits_;
  Listener server_;
  std::vector<std::unique_ptr<Client>> clients_;
  std::unique_ptr<FrameQueue> queue_;
  std::array<std::uint8_t, 4096> readBuffer_{};
  bool removalQueued_ = false;
};

}  // namespace gpsdo::share
