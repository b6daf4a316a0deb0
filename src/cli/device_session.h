// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window's core without a window, pinned to one device: the same load,
// connection cycle, handlers and receiver stream, fired by the runtime's time.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/frm_main.h"
#include "cli/headless_services.h"
#include "cli/runtime.h"
#include "device/device_link.h"

namespace gpsdo::cli {

class DeviceSession {
 public:
  // Loads the window on the device with this serial number (opened when attached).
  // receiverBytes, when given, sees the receiver's stream (for sharing it).
  DeviceSession(const Runtime& runtime, platform::HidBackend& hid,
                const device::SupportedDevices& devices, const std::string& serialNumber,
                device::ReceiverByteObserver* receiverBytes = nullptr);
  // Closes the device but leaves its navigation messages subscribed: unlike
  // the window's unload, since a window or a serve on the same device would
  // lose its stream when a short command ends.
  ~DeviceSession() = default;
  DeviceSession(const DeviceSession&) = delete;
  DeviceSession& operator=(const DeviceSession&) = delete;

  app::FrmMain& frm() { return frm_; }
  const app::FrmMain& frm() const { return frm_; }
  ui::MainWindow& window() { return frm_.window(); }
  const std::string& serialNumber() const { return serialNumber_; }
  platform::HidBackend& hid() { return hid_; }
  const device::SupportedDevices& devices() const { return devices_; }
  bool connected() const { return frm_.link().deviceFound; }
  bool loaded() const { return frm_.link().deviceFound && frm_.link().settingsLoaded; }
  // The window's message box text, when the load showed one (unsupported firmware).
  const std::optional<std::string>& refusal() const { return services_.messageBox.message(); }

  // Fires the window's timer when its interval has passed since the last tick;
  // gives the time of the next tick.
  std::int64_t tickIfDue(std::int64_t now);

 private:
  std::string serialNumber_;
  platform::HidBackend& hid_;
  device::SupportedDevices devices_;
  HeadlessServices services_;
  app::FrmMain frm_;
  std::int64_t lastTick_;
};

// Runs the sessions' timers for at most durationMs, or until done() or a stop request.
void runSessions(const Runtime& runtime, const std::vector<DeviceSession*>& sessions,
                 std::int64_t durationMs, const std::function<bool()>& done);

}  // namespace gpsdo::cli
