// SPDX-License-Identifier: BSD-3-Clause
#include "share/ubx_recorder.h"

#include <cerrno>
#include <cstring>

#include "platform/private_file.h"

namespace gpsdo::share {

UbxRecorder::~UbxRecorder() {
  if (file_) std::fclose(file_);
}

bool UbxRecorder::open(const std::string& path, std::string& error) {
  path_ = path;
  file_ = platform::openPrivateFile(path, error, platform::PrivateFileMode::Append);
  return file_ != nullptr;
}

void UbxRecorder::receiverBytes(std::span<const std::uint8_t> bytes) {
  if (!file_) return;
  if (std::fwrite(bytes.data(), 1, bytes.size(), file_) == bytes.size() &&
      std::fflush(file_) == 0) {
    return;
  }
  const std::string reason = std::strerror(errno);
  std::fclose(file_);
  file_ = nullptr;
  if (onWriteFailure) onWriteFailure("recording to " + path_ + " stopped: " + reason);
}

}  // namespace gpsdo::share
