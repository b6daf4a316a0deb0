// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Any number of simulated devices behind the HID backend interface, with
// plugging and unplugging at run time and a record of every request.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/hid/hid_backend.h"
#include "sim/simulated_device.h"

namespace gpsdo::sim {

struct HidRequest {
  enum class Kind {
    List,
    Open,
    Close,
    GetString,
    GetReportLengths,
    SetFeature,
    GetFeature,
    ReadInput
  };
  Kind kind;
  std::string path;  // the device the handle belongs to
  platform::HidHandle handle = platform::kInvalidHidHandle;
  std::vector<std::uint8_t> bytes;  // SetFeature: the report sent
};

class SimulatedBackend : public platform::HidBackend {
 public:
  // The clock gives the simulated time in milliseconds; by default a manual
  // clock that advance() moves, so tests are deterministic.
  SimulatedBackend();
  ~SimulatedBackend() override;

  // Adds and plugs a device; the reference stays valid until the backend goes.
  SimulatedDevice& addDevice(DeviceIdentity identity);
  SimulatedDevice* device(const std::string& serialNumber);
  void unplug(const std::string& serialNumber);  // its open handles fail from now on
  void plug(const std::string& serialNumber);
  bool plugged(const std::string& serialNumber) const;

  // Simulated time: manual unless a source is set (the demo uses real time).
  void advance(std::int64_t milliseconds);
  void setTimeSource(std::function<std::int64_t()> milliseconds);
  void setUtcSource(std::function<platform::UtcDateTime()> utc);

  const std::vector<HidRequest>& requests() const;
  void clearRequests();
  // On by default; a long demo run turns it off so the record does not grow.
  void setRecording(bool on);
  // The feature reports sent with Set Feature, in order.
  std::vector<std::vector<std::uint8_t>> featureReportsSent() const;
  int openHandleCount() const;

  std::vector<platform::HidDeviceInfo> enumerate() override;
  platform::HidHandle open(const std::string& path, platform::HidOpenMode mode) override;
  platform::HidOpenFailure lastOpenFailure() const override;
  void close(platform::HidHandle handle) override;
  bool getString(platform::HidHandle handle, platform::HidStringKind kind,
                 std::span<std::uint8_t> buffer) override;
  bool getReportLengths(platform::HidHandle handle, platform::HidReportLengths& lengths) override;
  bool setFeature(platform::HidHandle handle, std::span<const std::uint8_t> report) override;
  bool getFeature(platform::HidHandle handle, std::span<std::uint8_t> report) override;
  bool readInput(platform::HidHandle handle, std::span<std::uint8_t> buffer,
                 std::size_t& bytesRead) override;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace gpsdo::sim
