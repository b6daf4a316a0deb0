// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The small HID API the device link is written against. One implementation per
// operating system (hidapi underneath), one simulated, one tracing decorator
// and one that replays a trace.
// Every failure is a false result; no call throws.

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace gpsdo::platform {

// Opaque handle owned by the backend. A failed open gives kInvalidHidHandle,
// on which every later call fails (and close does nothing).
using HidHandle = int;
inline constexpr HidHandle kInvalidHidHandle = -1;

// String queries fill a buffer of this size with UTF-16LE, zero-terminated when shorter.
inline constexpr std::size_t kHidStringBufferSize = 100;

// Reads of input reports never ask for more than this.
inline constexpr std::size_t kMaxInputReadBytes = 13000;

using HidStringBuffer = std::array<std::uint8_t, kHidStringBufferSize>;

// One HID interface as the system lists it, learnt without opening it.
struct HidDeviceInfo {
  std::string path;
  std::uint16_t vendorId = 0;
  std::uint16_t productId = 0;
  std::uint16_t releaseNumber = 0;  // bcdDevice
  bool serialNumberKnown = false;
  HidStringBuffer serialNumber{};  // as a serial number query fills the buffer
};

// Why the last open that gave kInvalidHidHandle failed.
struct HidOpenFailure {
  bool accessDenied = false;  // the system refused it for lack of permission
  std::string text;           // the system's own words, for the trace
};

// As Windows' HidP_GetCaps defines them: the largest report of each kind over
// all report IDs, plus one byte for the report ID (0 when there is no such report).
struct HidReportLengths {
  std::uint16_t input = 0;
  std::uint16_t feature = 0;
};

enum class HidStringKind { SerialNumber, Manufacturer, Product };

// The second handle of an open device is opened "overlapped" on Windows; other
// systems simply open a second handle.
enum class HidOpenMode { Synchronous, Overlapped };

class HidBackend {
 public:
  virtual ~HidBackend() = default;

  // The HID interfaces present now, one record per path, in an order stable
  // within one call. Listing opens none of them.
  virtual std::vector<HidDeviceInfo> enumerate() = 0;
  virtual HidHandle open(const std::string& path, HidOpenMode mode) = 0;
  virtual HidOpenFailure lastOpenFailure() const = 0;
  virtual void close(HidHandle handle) = 0;

  // buffer is kHidStringBufferSize bytes; the caller zero-fills it first.
  virtual bool getString(HidHandle handle, HidStringKind kind, std::span<std::uint8_t> buffer) = 0;
  virtual bool getReportLengths(HidHandle handle, HidReportLengths& lengths) = 0;

  // report[0] is the report ID (always 0 here); report.size() is the feature report length.
  virtual bool setFeature(HidHandle handle, std::span<const std::uint8_t> report) = 0;
  virtual bool getFeature(HidHandle handle, std::span<std::uint8_t> report) = 0;

  // Waits a short, bounded time (about 10 ms at most) for the first input report,
  // then takes what else is queued without waiting, up to buffer.size() bytes.
  // Each report is placed as an input-report-length record beginning with its
  // report ID byte. A wait that ends without data is a successful read of 0 bytes.
  virtual bool readInput(HidHandle handle, std::span<std::uint8_t> buffer,
                         std::size_t& bytesRead) = 0;
};

}  // namespace gpsdo::platform
