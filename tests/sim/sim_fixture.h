// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One simulated device open on a simulated backend, with helpers to
// subscribe its messages and collect what it streams.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "build_config.h"
#include "sim/device_commands.h"
#include "sim/report_queue.h"
#include "sim/simulated_backend.h"
#include "sim/ubx_frame.h"
#include "tests/sim/ubx_reader.h"

namespace gpsdo::sim::testing {

// Gives the simulator tests a device to work with and turns its raw reports back into messages. A
// test calls open() once, which adds the device and opens it, then subscribes messages by feature
// report and lets time pass in steps, reading once per step. The collected reports are stripped of
// their heads and parsed into frames, which can be picked by id. All of this shares one backend,
// one device pointer and one handle, so nothing but the static helpers works before open().
inline DeviceIdentity identity(const std::string& serial, std::uint16_t inputLength = 64) {
  DeviceIdentity id;
  id.serialNumber = serial;
  id.vendorId = build::kVendorId;
  id.productId = build::kDualOutputProductId;
  id.inputReportLength = inputLength;
  return id;
}

// PassUbx carrying CFG-MSG: the rate of one NAV message on port 0, none on the others.
inline std::vector<std::uint8_t> cfgMsg(std::uint8_t id, std::uint8_t rate,
                                        std::size_t length = 64) {
  // Starting from zeros leaves the other ports' rates and the high byte of the payload length at
  // 0. The length must reach past the port 0 rate, since the writes below are not bounds-checked.
  std::vector<std::uint8_t> report(length, 0);
  report[kCommandOffset] = static_cast<std::uint8_t>(Command::PassUbx);
  report[kUbxClassOffset] = kClassCfg;
  report[kUbxIdOffset] = kIdCfgMsg;
  report[kUbxLengthOffset] = kCfgMsgPayloadSize;
  report[kUbxPayloadOffset] = kClassNav;
  report[kUbxPayloadOffset + 1] = id;
  report[kUbxPayloadOffset + kCfgMsgRateOnPort0] = rate;
  return report;
}

class OpenDevice : public ::testing::Test {
 protected:
  void open(std::uint16_t inputLength = 64) {
    // The backend keeps the device; this is only a pointer to it. A second call would add another
    // device yet open "sim:0", the first, again.
    device_ = &backend_.addDevice(identity("SN0001", inputLength));
    handle_ = backend_.open("sim:0", platform::HidOpenMode::Synchronous);
    ASSERT_NE(handle_, platform::kInvalidHidHandle);
  }

  // The rate counts solutions: 1 sends the message with each, 10 with every tenth, 0 stops it.
  void subscribe(std::uint8_t id, std::uint8_t rate) {
    ASSERT_TRUE(backend_.setFeature(handle_, cfgMsg(id, rate)));
  }

  void subscribeAll(std::uint8_t rate) {
    subscribe(kIdNavSat, rate);
    subscribe(kIdNavClock, rate);
    subscribe(kIdNavPvt, rate);
  }

  // Reads like the program's timer: one read per step of simulated time.
  std::vector<std::uint8_t> readFor(std::int64_t milliseconds, std::int64_t step = 100,
                                    std::size_t bufferSize = 13000) {
    std::vector<std::uint8_t> all;
    std::vector<std::uint8_t> buffer(bufferSize);
    // The time is rounded up to whole steps: 250 ms in steps of 100 advances 300. A buffer too
    // small for what a step brings leaves the rest queued for the next read.
    for (std::int64_t t = 0; t < milliseconds; t += step) {
      backend_.advance(step);
      std::size_t n = 0;
      EXPECT_TRUE(backend_.readInput(handle_, buffer, n));
      all.insert(all.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
    }
    return all;
  }

  // The receiver bytes of every report with a non-zero marker, in order.
  static std::vector<std::uint8_t> receiverBytes(const std::vector<std::uint8_t>& reports,
                                                 std::size_t length) {
    std::vector<std::uint8_t> bytes;
    // An incomplete report at the end is skipped. The length must not be below
    // kReceiverDataOffset, or the copied range would run backwards, and at 0 the loop would not
    // advance.
    for (std::size_t at = 0; at + length <= reports.size(); at += length) {
      if (reports[at + kMarkerOffset] != kMarkerNoData) {
        bytes.insert(bytes.end(),
                     reports.begin() + static_cast<std::ptrdiff_t>(at + kReceiverDataOffset),
                     reports.begin() + static_cast<std::ptrdiff_t>(at + length));
      }
    }
    return bytes;
  }

  // Parsing starts afresh on each call, so a frame split between two calls is not put together.
  ReadStream streamFor(std::int64_t milliseconds) {
    return readUbxStream(receiverBytes(readFor(milliseconds), device_->identity.inputReportLength));
  }

  static std::vector<ReadFrame> framesOf(const ReadStream& stream, std::uint8_t id) {
    std::vector<ReadFrame> frames;
    for (const ReadFrame& frame : stream.frames) {
      if (frame.cls == kClassNav && frame.id == id) {
        frames.push_back(frame);
      }
    }
    return frames;
  }

  SimulatedBackend backend_;
  SimulatedDevice* device_ = nullptr;
  platform::HidHandle handle_ = platform::kInvalidHidHandle;
};

}  // namespace gpsdo::sim::testing
