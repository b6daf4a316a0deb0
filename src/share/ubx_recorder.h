// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Appends the receiver's bytes to a file exactly as the input reports carry
// them, for gpsfake, gpsdecode or a later look. The file is private to its
// owner (the stream holds the antenna's position) and never opened through a
// symbolic link. A failed write stops the recording and is reported once.

#include <cstdio>
#include <functional>
#include <string>

#include "device/receiver_bytes.h"

namespace gpsdo::share {

class UbxRecorder final : public device::ReceiverByteObserver {
 public:
  UbxRecorder() = default;
  ~UbxRecorder() override;
  UbxRecorder(const UbxRecorder&) = delete;
  UbxRecorder& operator=(const UbxRecorder&) = delete;

  bool open(const std::string& path, std::string& error);
  bool recording() const { return file_ != nullptr; }

  // Every report's bytes reach the disk before the call returns.
  void receiverBytes(std::span<const std::uint8_t> bytes) override;

  std::function<void(const std::string& reason)> onWriteFailure;

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
};

}  // namespace gpsdo::share
