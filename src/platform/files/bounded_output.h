// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A file the programs write while they run (a HID trace, a recording), written
// without ever waiting on its reader: what a FIFO or pipe cannot take at once
// waits in a buffer of a fixed size, and a reader that stalls past it, or a
// write that fails (a full disk), stops this output alone, once, with the
// reason. The device work, the servers and signals go on meanwhile.

#include <cstddef>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

namespace gpsdo::platform {

// What may wait for a stalled reader: minutes of a trace or of the stream.
inline constexpr std::size_t kOutputBacklog = std::size_t{1} << 20;
// At the end, how long a reader still gets to take what waits.
inline constexpr int kOutputDrainMs = 1000;

class BoundedOutput {
 public:
  // Takes file (closing it at the end unless it is the standard output).
  explicit BoundedOutput(std::FILE* file, std::size_t capacity = kOutputBacklog);
  ~BoundedOutput();
  BoundedOutput(const BoundedOutput&) = delete;
  BoundedOutput& operator=(const BoundedOutput&) = delete;

  // Queues bytes and writes what the file takes now. False once stopped: the
  // first false comes with the reason in stopReason().
  bool write(std::span<const char> bytes);
  bool write(std::span<const std::uint8_t> bytes);
  bool stopped() const { return file_ == nullptr; }
  const std::string& stopReason() const { return reason_; }
  std::size_t waiting() const { return queue_.size() - head_; }

  // Gives the reader up to kOutputDrainMs for what waits, then closes; false
  // (with the reason) when something had to be left out.
  bool finish();

 private:
  // Writes what the file takes without waiting; false on a failed write.
  bool drain();
  void stop(const std::string& reason);

  std::FILE* file_;
  std::vector<char> queue_;  // reserved once: no allocation per write
  std::size_t head_ = 0;     // queue_ before head_ is written
  std::size_t capacity_;
  std::string reason_;
};

}  // namespace gpsdo::platform
