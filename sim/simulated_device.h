// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A simulated device of either model: it keeps the device's settings, applies
// every feature command to them, answers Get Feature with its settings block,
// and streams input reports carrying its status byte and real UBX frames from
// a small simulated sky.

#include <array>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/services.h"

namespace gpsdo::sim {

// Status byte of the input reports.
inline constexpr std::uint8_t kStatusAntennaShorted = 0x00;
inline constexpr std::uint8_t kStatusNoSignal = 0x04;
inline constexpr std::uint8_t kStatusSignalOk = 0x05;

struct DeviceIdentity {
  std::string path;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t releaseNumber = 0x0109;
  std::string serialNumber;
  std::string manufacturer = "Simulated Instruments";
  std::string product = "GNSS disciplined clock (simulated)";
  std::uint16_t inputReportLength = 64;
  std::uint16_t featureReportLength = 64;
};

// What the device holds, as its firmware keeps it.
struct DeviceSettings {
  std::uint32_t out1Fraction = 0;
  std::int32_t out1Integer = 10000000;
  std::uint32_t out2Fraction = 0;
  std::int32_t out2Integer = 10000000;
  bool outputsEnabled = true;
  bool fll = false;
  bool pps = false;
  bool nmea = false;
  bool out1LowPower = false;
  bool out2LowPower = false;
  std::uint8_t gnssMask = 0x47;  // GPS, SBAS, Galileo, GLONASS
  std::uint8_t dynamicModel = 2;
  std::uint8_t antennaCurrent = 23;
  std::uint8_t blockFormat = 1;  // 0 short, 1 full, anything else unknown
  int blinkCount = 0;
  // Output rate of each navigation message on receiver port 0, by (class, id).
  std::map<std::pair<std::uint8_t, std::uint8_t>, std::uint8_t> messageRates;
};

// Faults on request.
struct DeviceFaults {
  bool failRead = false;
  bool failStrings = false;       // serial, manufacturer and product unreadable
  bool failSerialNumber = false;  // only the serial number unreadable
  bool failCapabilities = false;
  bool failAttributes = false;  // enumeration gives vendor and product ID 0
  bool failOpen = false;
  bool denyOpen = false;                 // opens are refused for lack of permission
  bool failFeature = false;              // Set and Get Feature fail
  std::size_t garbageBytesPerEpoch = 0;  // noise between frames
};

class SimulatedDevice {
 public:
  explicit SimulatedDevice(DeviceIdentity identity);

  DeviceIdentity identity;
  DeviceSettings settings;
  DeviceFaults faults;
  std::uint8_t statusByte = kStatusSignalOk;

  // Applies one feature report (report[0] the report ID) as the firmware does.
  void applyFeatureReport(const std::vector<std::uint8_t>& report);
  // The settings block, featureReportLength bytes, byte 0 the report ID 0.
  std::vector<std::uint8_t> settingsBlock() const;

  // Advances the simulated receiver to the given time (milliseconds since an
  // arbitrary start) and queues the input reports of the navigation epochs
  // that fell due, with the UBX frames of the subscribed messages.
  void advanceTo(std::int64_t milliseconds, const platform::UtcDateTime& utc);
  // Whether advanceTo would queue anything; most reads come between epochs.
  bool epochDue(std::int64_t milliseconds) const;
  // Takes whole queued reports, each inputReportLength bytes, up to maxBytes.
  std::size_t takeInputReports(std::uint8_t* buffer, std::size_t maxBytes);
  std::size_t queuedInputBytes() const;

  // Queue raw receiver bytes (a test's own UBX frames), split into reports.
  // They follow the receiver bytes still waiting for a whole report, and the
  // last report is padded with zeros (dropped between frames by a UBX reader),
  // so everything queued can be read at once.
  void queueReceiverBytes(const std::vector<std::uint8_t>& bytes);

  // The first host opens the device at this time: solutions that fell due
  // while nobody had it open are not queued.
  void startStream(std::int64_t milliseconds);
  // Unplugged and plugged again: the receiver forgets its message rates (so
  // nothing streams until subscribed again) and the queued reports are lost.
  void powerCycle();

 private:
  struct Impl;
  std::shared_ptr<Impl> impl_;
};

}  // namespace gpsdo::sim
