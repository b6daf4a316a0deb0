// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The HID backend of the real program, on hidapi (its hidraw flavour on Linux).
// Handles are small integers of this object's own; hidapi stays inside.

#include <memory>
#include <optional>
#include <string>

#include "platform/hid/hid_backend.h"
#include "platform/hid/hid_id_filter.h"

namespace gpsdo::platform {

class HidapiBackend : public HidBackend {
 public:
  // Only interfaces of ours are asked again for what hidapi could not tell.
  explicit HidapiBackend(HidIdFilter ours);
  ~HidapiBackend() override;  // closes what is still open
  HidapiBackend(const HidapiBackend&) = delete;
  HidapiBackend& operator=(const HidapiBackend&) = delete;

  // Why hidapi cannot start (hid_init failed), in its own words; nothing
  // when it has started. Every call below fails while it cannot.
  std::optional<std::string> startFailure();

  std::vector<HidDeviceInfo> enumerate() override;
  HidHandle open(const std::string& path, HidOpenMode mode) override;
  HidOpenFailure lastOpenFailure() const override;
  void close(HidHandle handle) override;
  bool getString(HidHandle handle, HidStringKind kind, std::span<std::uint8_t> buffer) override;
  bool getReportLengths(HidHandle handle, HidReportLengths& lengths) override;
  bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) override;
  bool getFeature(HidHandle handle, std::span<std::uint8_t> report) override;
  bool readInput(HidHandle handle, std::span<std::uint8_t> buffer, std::size_t& bytesRead) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gpsdo::platform
