// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// frmMain on simulated devices, with recording services and an event pump
// that can run a user action at a chosen call.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/frm_main.h"
#include "build_config.h"
#include "gnss/navigation.h"
#include "gnss/satellite_chart.h"
#include "platform/services.h"
#include "sim/device_commands.h"
#include "sim/simulated_backend.h"
#include "sim/simulated_device.h"
#include "sim/ubx_frame.h"
#include "tests/support/recording_services.h"

namespace gpsdo::app::testing {

using ::gpsdo::testing::RecordingClock;
using ::gpsdo::testing::ScriptedPump;

inline constexpr std::uint16_t kVendorId = build::kVendorId;
inline constexpr std::uint16_t kDualPid = build::kDualOutputProductId;
inline constexpr std::uint16_t kSinglePid = build::kSingleOutputProductId;
inline constexpr const char* kMakerSite = "https://maker.test/";
inline constexpr const char* kMapService = "https://maps.test";
inline constexpr const char* kOsText = "TestOS 1 (v1.2.3)";
inline constexpr double kTwipsPerPixel = 15;

// Records each pause's length, and can look at the window during one.
struct RecordingPauser : platform::Pauser {
  std::vector<int> pauses;
  std::function<void()> whilePausing;  // looks at the window in the middle of a handler
  void pause(int milliseconds) override {
    pauses.push_back(milliseconds);
    if (whilePausing) whilePausing();
  }
};

struct RecordingMessageBox : platform::MessageBox {
  std::vector<std::pair<std::string, std::string>> shown;
  std::function<void()> whileShowing;  // looks at the window while the box is up
  void showInformation(const std::string& title, const std::string& text) override {
    shown.emplace_back(title, text);
    if (whileShowing) whileShowing();
  }
};

struct RecordingUrlOpener : platform::UrlOpener {
  std::vector<std::string> opened;
  void open(const std::string& url) override { opened.push_back(url); }
};

namespace detail {

// The simulator's own numbers, not the program's, so that a wrong command
// code in the program shows here.
inline std::string commandName(std::uint8_t code) {
  using sim::Command;
  switch (static_cast<Command>(code)) {
    case Command::SetOutputsEnabled:
      return "outputs";
    case Command::BlinkLights:
      return "blink";
    case Command::SetGnssSystems:
      return "gnss";
    case Command::SetDynamicModel:
      return "dynmodel";
    case Command::SetFll:
      return "fll";
    case Command::SetPps:
      return "pps";
    case Command::SetOut1LowPower:
      return "lowpower1";
    case Command::SetOut2LowPower:
      return "lowpower2";
    case Command::SetNmea:
      return "nmea";
    default:
      return "code" + std::to_string(code);
  }
}

inline std::uint32_t word(const std::vector<std::uint8_t>& b, std::size_t at) {
  return static_cast<std::uint32_t>(b[at]) | (static_cast<std::uint32_t>(b[at + 1]) << 8) |
         (static_cast<std::uint32_t>(b[at + 2]) << 16) |
         (static_cast<std::uint32_t>(b[at + 3]) << 24);
}

inline std::string hex2(std::uint8_t v) {
  const char* digits = "0123456789ABCDEF";
  return {digits[v >> 4], digits[v & 0xF]};
}

}  // namespace detail

// One line per feature request, readable in expectations: "read" (the
// settings block), "rate 35 10" (CFG-MSG: the id of the NAV message and its
// rate), "f1 10000000+0" / "f2 ..." (integer word + fraction word), "blink",
// or the command's name and its byte 2 ("pps 1", "gnss 71").
inline std::string describeFeatureRequest(const sim::HidRequest& request) {
  using sim::Command;
  if (request.kind == sim::HidRequest::Kind::GetFeature) return "read";
  const auto& b = request.bytes;
  const auto command = static_cast<Command>(b.at(sim::kCommandOffset));
  if (command == Command::PassUbx) {
    const std::size_t cfgMsg = sim::kUbxPayloadOffset;
    return "rate " + detail::hex2(b.at(cfgMsg + 1)) + " " +
           std::to_string(b.at(cfgMsg + sim::kCfgMsgRateOnPort0));
  }
  if (command == Command::SetOut1Frequency || command == Command::SetOut2Frequency) {
    return std::string(command == Command::SetOut1Frequency ? "f1 " : "f2 ") +
           std::to_string(static_cast<std::int32_t>(detail::word(b, sim::kIntegerWordOffset))) +
           "+" + std::to_string(detail::word(b, sim::kFractionWordOffset));
  }
  if (command == Command::BlinkLights) return "blink";
  return detail::commandName(b.at(sim::kCommandOffset)) + " " +
         std::to_string(b.at(sim::kArgumentOffset));
}

class FrmMainTest : public ::testing::Test {
 protected:
  sim::SimulatedDevice& addDevice(const std::string& serial, std::uint16_t release = 0x0109,
                                  std::uint16_t productId = kDualPid) {
    sim::DeviceIdentity identity;
    identity.path = "/dev/sim/" + serial;
    identity.vendorId = kVendorId;
    identity.productId = productId;
    identity.releaseNumber = release;
    identity.serialNumber = serial;
    return backend.addDevice(identity);
  }

  // Builds the window (once) and runs its Load handler.
  void start() {
    frm = std::make_unique<FrmMain>(
        Services{backend, pump, pauser, messageBox, clock, urls, ui::NumberLocale{decimalSeparator},
                 device::SupportedDevices{kVendorId, kDualPid, kSinglePid}, kMakerSite, kMapService,
                 [] { return std::string(kOsText); },
                 [this] { shownWithDevice.push_back(frm->link().deviceFound); }, kTwipsPerPixel,
                 receiverObserver});
    frm->load();
  }

  // A new window on the same devices.
  void restart() {
    frm.reset();
    clearReports();
    pauser.pauses.clear();
    start();
  }

  // One timer event after the simulated time of one interval; nothing while stopped.
  void tick() {
    backend.advance(w().Timer.interval());
    w().Timer.fire();
  }
  void ticks(int count) {
    for (int i = 0; i < count; ++i) tick();
  }

  ui::MainWindow& w() { return frm->window(); }
  const device::DeviceLinkState& link() const { return frm->link(); }

  // The feature requests (Set and Get Feature) since the last clear, described.
  std::vector<std::string> reportsSent() const {
    std::vector<std::string> lines;
    for (const auto& r : backend.requests()) {
      if (r.kind == sim::HidRequest::Kind::SetFeature ||
          r.kind == sim::HidRequest::Kind::GetFeature) {
        lines.push_back(describeFeatureRequest(r));
      }
    }
    return lines;
  }
  void clearReports() { backend.clearRequests(); }

  // Stops the device's own navigation messages, so that only a test's frames flow.
  void quietSky(const std::string& serial) {
    backend.device(serial)->settings.messageRates.clear();
  }
  void queueFrame(const std::string& serial, std::uint8_t id,
                  const std::vector<std::uint8_t>& payload) {
    backend.device(serial)->queueReceiverBytes(sim::ubxFrame(sim::kClassNav, id, payload));
  }
  // A NAV-PVT inside a frame cut off after its header, which swallows it and
  // fails only in the next read: the first queues the cut frame and the PVT
  // (a 64-byte report carries 61 receiver bytes, the rest zeros), the second
  // the cut frame's last payload bytes and a wrong CK_A.
  struct SwallowedPvt {
    std::vector<std::uint8_t> first;
    std::vector<std::uint8_t> second;
  };
  static SwallowedPvt swallowedPvt(const sim::NavPvtFields& fields) {
    constexpr std::uint8_t kCutLength = 128;  // the PVT frame, two reports' padding, 12 more
    SwallowedPvt bytes;
    bytes.first = {0xB5, 0x62, sim::kClassNav, sim::kIdNavPvt, kCutLength, 0x00};
    const auto pvt = sim::ubxFrame(sim::kClassNav, sim::kIdNavPvt, sim::navPvtPayload(fields));
    bytes.first.insert(bytes.first.end(), pvt.begin(), pvt.end());
    std::uint8_t checksumA = 0;  // the zeros add nothing
    for (std::size_t i = 2; i < bytes.first.size(); ++i) checksumA += bytes.first[i];
    bytes.second.assign(12, 0x00);
    bytes.second.push_back(static_cast<std::uint8_t>(checksumA + 1));
    return bytes;
  }

  // A NAV-SAT whose satellites all qualify for a bar, with these C/N0 values.
  static std::vector<std::uint8_t> navSat(const std::vector<std::uint8_t>& cnos) {
    std::vector<sim::NavSatBlock> blocks;
    for (std::uint8_t cno : cnos) {
      sim::NavSatBlock block;
      block.svId = static_cast<std::uint8_t>(blocks.size() + 1);
      block.cno = cno;
      block.elev = 35;
      block.flags = sim::kNavSatSvUsed;
      blocks.push_back(block);
    }
    return sim::navSatPayload(0, blocks);
  }
  int barsWithHeight() {
    int n = 0;
    for (const auto& bar : w().Sat) n += bar.height() > 0 ? 1 : 0;
    return n;
  }

  sim::SimulatedBackend backend;
  ScriptedPump pump;
  RecordingPauser pauser;
  RecordingMessageBox messageBox;
  RecordingClock clock;
  RecordingUrlOpener urls;
  char decimalSeparator = '.';
  std::vector<bool> shownWithDevice;  // one entry per showing: was a device open
  std::unique_ptr<FrmMain> frm;
  device::ReceiverByteObserver* receiverObserver = nullptr;  // set before start()
};

}  // namespace gpsdo::app::testing
