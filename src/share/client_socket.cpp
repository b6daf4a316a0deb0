// SPDX-License-Identifier: BSD-3-Clause
#include "share/client_socket.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace gpsdo::share {
namespace {

// Reads of one notification: a fast sender cannot keep the loop to itself.
constexpr int kReadsPerTurn = 16;

}  // namespace

ClientSocket::ClientSocket(socket_calls::Descriptor socket, std::size_t bufferBytes,
                           int kernelSendBufferBytes, std::span<std::uint8_t> readBuffer,
                           Events events)
    : socket_(socket),
      readBuffer_(readBuffer),
      events_(std::move(events)),
      ring_(std::make_unique_for_overwrite<std::uint8_t[]>(bufferBytes)),
      capacity_(bufferBytes),
      readable_(static_cast<qintptr>(socket), QSocketNotifier::Read),
      writable_(static_cast<qintptr>(socket), QSocketNotifier::Write) {
  socket_calls::prepare(socket_, kernelSendBufferBytes);
  writable_.setEnabled(false);
  QObject::connect(&readable_, &QSocketNotifier::activated, [this] { readSome(); });
  QObject::connect(&writable_, &QSocketNotifier::activated, [this] { flush(); });
}

ClientSocket::~ClientSocket() {
  stop();
  socket_calls::close(socket_);
}

bool ClientSocket::write(std::span<const std::uint8_t> bytes) {
  if (failed_) return true;  // its end is on its way
  if (size_ + bytes.size() > capacity_) return false;
  std::size_t tail = (head_ + size_) % capacity_;
  for (std::size_t done = 0; done < bytes.size();) {
    const std::size_t part = std::min(bytes.size() - done, capacity_ - tail);
    std::memcpy(ring_.get() + tail, bytes.data() + done, part);
    done += part;
    tail = (tail + part) % capacity_;
  }
  size_ += bytes.size();
  flush();
  return true;
}

void ClientSocket::flush() {
  while (size_ > 0 && !failed_) {
    const std::size_t part = std::min(size_, capacity_ - head_);
    const socket_calls::Result sent = socket_calls::send(socket_, ring_.get() + head_, part);
    if (sent.outcome == socket_calls::Outcome::Failed) return fail(sent.error);
    if (sent.outcome != socket_calls::Outcome::Moved) break;
    size_ -= sent.count;
    head_ = size_ == 0 ? 0 : (head_ + sent.count) % capacity_;
    if (events_.took) events_.took();
  }
  writable_.setEnabled(size_ > 0 && !failed_);
}

void ClientSocket::readSome() {
  for (int turn = 0; turn < kReadsPerTurn && !failed_; ++turn) {
    const socket_calls::Result got =
        socket_calls::receive(socket_, readBuffer_.data(), readBuffer_.size());
    switch (got.outcome) {
      case socket_calls::Outcome::Moved:
        if (events_.received) events_.received(readBuffer_.first(got.count));
        break;
      case socket_calls::Outcome::WouldBlock:
        return;
      case socket_calls::Outcome::Ended:
        readable_.setEnabled(false);  // nothing more to read; the stream goes on
        if (events_.ended) events_.ended();
        return;
      case socket_calls::Outcome::Failed:
        return fail(got.error);
    }
  }
}

void ClientSocket::stop() {
  failed_ = true;
  readable_.setEnabled(false);
  writable_.setEnabled(false);
}

void ClientSocket::fail(const std::string& why) {
  stop();
  if (events_.failed) events_.failed(why);
}

}  // namespace gpsdo::share
