// SPDX-License-Identifier: BSD-3-Clause
#include "platform/files/bounded_output.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

#include "platform/files/private_file.h"

namespace gpsdo::platform {
namespace {

constexpr auto kDrainPoll = std::chrono::milliseconds(10);

}  // namespace

BoundedOutput::BoundedOutput(std::FILE* file, std::size_t capacity)
    : file_(file), capacity_(capacity) {
  queue_.reserve(capacity);
}

BoundedOutput::~BoundedOutput() {
  finish();
}

bool BoundedOutput::write(std::span<const char> bytes) {
  if (stopped()) return false;
  if (waiting() + bytes.size() > capacity_) {
    stop("its reader does not keep up");
    return false;
  }
  // Moving the unwritten rest to the front keeps the reservation's size.
  if (queue_.size() + bytes.size() > capacity_) {
    queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(head_));
    head_ = 0;
  }
  queue_.insert(queue_.end(), bytes.begin(), bytes.end());
  if (drain()) return true;
  stop(std::strerror(errno));
  return false;
}

bool BoundedOutput::write(std::span<const std::uint8_t> bytes) {
  return write(std::span<const char>(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

bool BoundedOutput::drain() {
  while (waiting() > 0) {
    const std::size_t room = writableWithoutWaiting(file_);
    if (room == 0) return true;  // never wait: the reader takes it later
    const std::size_t chunk = std::min(room, waiting());
    if (std::fwrite(queue_.data() + head_, 1, chunk, file_) != chunk || std::fflush(file_) != 0)
      return false;
    head_ += chunk;
  }
  queue_.clear();
  head_ = 0;
  return true;
}

bool BoundedOutput::finish() {
  if (stopped()) return reason_.empty();
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kOutputDrainMs);
  while (waiting() > 0 && std::chrono::steady_clock::now() < deadline) {
    if (!drain()) {
      stop(std::strerror(errno));
      return false;
    }
    if (waiting() > 0) std::this_thread::sleep_for(kDrainPoll);
  }
  if (waiting() > 0) {
    stop("its reader did not take the last " + std::to_string(waiting()) + " bytes");
    return false;
  }
  stop("");
  return true;
}

void BoundedOutput::stop(const std::string& reason) {
  reason_ = reason;
  if (file_ != stdout) std::fclose(file_);
  if (file_ == stdout) std::fflush(stdout);
  file_ = nullptr;
  queue_.clear();
  head_ = 0;
}

}  // namespace gpsdo::platform
