// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "sim/ubx_frame.h"
#include "tests/sim/sim_fixture.h"

namespace gpsdo::sim::testing {
namespace {

// Checks what the simulated receiver streams through input reports: how often each message comes,
// what its payload holds and how frames are cut into reports. A test opens the device, subscribes
// messages, lets simulated time pass while reading, and parses the collected receiver bytes back
// into frames. A solution falls due each 100 ms, and a 64-byte report carries 61 receiver bytes
// after its 3-byte head. Streamed bytes that do not fill a report wait for later ones, which is
// why many expected frame counts are one below the number of solutions.
constexpr std::uint8_t kPvt = 0x07;
constexpr std::uint8_t kClock = 0x22;
constexpr std::uint8_t kSat = 0x35;

struct Satellite {
  std::uint8_t gnssId;
  std::uint8_t cno;
  std::int8_t elev;
  bool used;
};

// Unpacks NAV-SAT: an 8-byte head with the satellite count at byte 5, then 12 bytes per satellite.
// Elevation is a signed byte, so 0xFB reads as -5 degrees, below the horizon. Bit 3 of the flags
// at block byte 8 marks a satellite used in the solution.
std::vector<Satellite> satellitesOf(const ReadFrame& sat) {
  std::vector<Satellite> list;
  const std::size_t count = sat.payload[5];
  EXPECT_EQ(sat.payload.size(), 8 + 12 * count);
  for (std::size_t k = 0; k < count; ++k) {
    const std::uint8_t* block = sat.payload.data() + 8 + 12 * k;
    list.push_back(
        {block[0], block[2], static_cast<std::int8_t>(block[3]), (block[8] & 0x08) != 0});
  }
  return list;
}

class ReceiverStream : public OpenDevice {};

// A report goes out for each solution even with no message to carry, so the status byte still
// arrives ten times a second.
TEST_F(ReceiverStream, UnsubscribedDeviceSendsOneStatusOnlyReportPerSolution) {
  open();
  const auto reports = readFor(1000);
  ASSERT_EQ(reports.size(), 10u * 64u);
  std::vector<std::uint8_t> expected(64, 0);
  expected[1] = kStatusSignalOk;
  for (std::size_t at = 0; at < reports.size(); at += 64) {
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), reports.begin() + at)) << at;
  }
}

TEST_F(ReceiverStream, RateTenGivesEachMessageOncePerSecondInIdOrder) {
  open();
  // subscribeAll asks for NAV-SAT first and NAV-PVT last, so the order checked below comes from
  // the ids and not from the order of subscription.
  subscribeAll(10);
  const ReadStream stream = streamFor(3000);
  EXPECT_EQ(stream.badChecksums, 0u);
  EXPECT_EQ(stream.bytesOutsideFrames, 0u);
  EXPECT_EQ(framesOf(stream, kPvt).size(), 3u);
  EXPECT_EQ(framesOf(stream, kClock).size(), 3u);
  ASSERT_GE(stream.frames.size(), 3u);
  EXPECT_EQ(stream.frames[0].id, kPvt);
  EXPECT_EQ(stream.frames[1].id, kClock);
  EXPECT_EQ(stream.frames[2].id, kSat);
  // The last NAV-SAT waits in part for the next bytes to fill a report.
  EXPECT_GT(stream.unfinishedBytes, 0u);
}

TEST_F(ReceiverStream, RateOneGivesTenSolutionsPerSecondAndRateZeroStops) {
  open();
  subscribe(kPvt, 1);
  // 20 frames of 100 bytes fill 32 reports of 61 receiver bytes: 19 frames whole.
  EXPECT_EQ(framesOf(streamFor(2000), kPvt).size(), 19u);
  subscribe(kPvt, 0);
  // The first stretch took 32 * 61 = 1952 of 2000 bytes, so 48 bytes of the twentieth frame are
  // still pending here. streamFor parses each stretch on its own and does not join them to the
  // part already read.
  const ReadStream after = streamFor(2000);
  EXPECT_LE(after.frames.size(), 1u);  // at most the one that was under way
}

TEST_F(ReceiverStream, NavPvtCarriesTheUtcTimeAndTheFixedPosition) {
  open();
  subscribe(kPvt, 10);
  // Alone, a frame's tail waits for the next frame to fill its report.
  const auto pvt = framesOf(streamFor(2000), kPvt);
  // Two frames make 200 bytes, of which three reports carry 183, so the second frame still lacks
  // 17.
  ASSERT_EQ(pvt.size(), 1u);
  const auto& p = pvt[0].payload;
  ASSERT_EQ(p.size(), 92u);
  // Default clock: 2024-03-05 14:07:09 at time 0, the solution at 1 s.
  EXPECT_EQ(payloadU16(p, 4), 2024);
  EXPECT_EQ((std::vector<int>{p[6], p[7], p[8], p[9], p[10]}), (std::vector<int>{3, 5, 14, 7, 10}));
  // The low three bits say that the date is valid, the time is valid and the time is fully
  // resolved.
  EXPECT_EQ(p[11], 0x07);
  EXPECT_EQ(payloadI32(p, 16), 0);
  EXPECT_EQ(p[20], 3);  // 3D fix
  EXPECT_GE(p[23], 4);
  // Longitude and latitude are in units of 1e-7 degree, so these are -0.0015 and 51.4779 degrees.
  // The height above sea level at offset 36 is in millimetres, 46 m here.
  EXPECT_EQ(payloadI32(p, 24), -15000);
  EXPECT_EQ(payloadI32(p, 28), 514779000);
  EXPECT_EQ(payloadI32(p, 36), 46000);
}

TEST_F(ReceiverStream, UtcComesFromTheInjectedSource) {
  backend_.setUtcSource([] { return platform::UtcDateTime{2031, 12, 31, 23, 59, 58, 500}; });
  open();
  subscribe(kPvt, 1);
  // Three frames of 100 bytes fill only four reports, 244 bytes, so two frames come out whole.
  const auto pvt = framesOf(streamFor(300), kPvt);
  ASSERT_FALSE(pvt.empty());
  // The last solution read was stamped "now"; the ones before it earlier.
  const auto& last = pvt.back().payload;
  EXPECT_EQ(payloadU16(last, 4), 2031);
  EXPECT_EQ(last[10], 58);
  // The source stands at 500 ms past the second, which is 500000000 ns in this field. The stamp
  // may not lie beyond it.
  EXPECT_LE(payloadI32(last, 16), 500000000);
}

TEST_F(ReceiverStream, SkyHoldsSeveralSystemsSomeUnusedOrBelowTheHorizon) {
  open();
  device_->settings.gnssMask = 0x4F;  // every system
  subscribe(kSat, 10);
  // Both messages have the same rate, so the first of each comes from the same solution and their
  // satellite counts can be compared at the end.
  subscribe(kPvt, 10);
  const ReadStream stream = streamFor(2000);
  const auto sats = satellitesOf(framesOf(stream, kSat).at(0));
  EXPECT_GE(sats.size(), 10u);
  EXPECT_LE(sats.size(), 30u);
  std::set<std::uint8_t> systems;
  for (const auto& s : sats) {
    systems.insert(s.gnssId);
  }
  // The bit number in the mask is the system id: 0x4F has bits 0, 1, 2, 3 and 6 set.
  EXPECT_EQ(systems, (std::set<std::uint8_t>{0, 1, 2, 3, 6}));
  const auto used = std::count_if(sats.begin(), sats.end(), [](auto& s) { return s.used; });
  EXPECT_GE(used, 4);
  EXPECT_TRUE(std::any_of(sats.begin(), sats.end(), [](auto& s) { return s.elev <= 0; }));
  // At least one satellite must be heard above the horizon and still be left out of the solution,
  // so a reader cannot take "heard" for "used".
  EXPECT_TRUE(std::any_of(sats.begin(), sats.end(),
                          [](auto& s) { return !s.used && s.cno > 0 && s.elev > 0; }));
  for (const auto& s : sats) {
    // The reverse is not allowed: a used satellite must have a signal and stand above the horizon.
    EXPECT_TRUE(!s.used || (s.cno > 0 && s.elev > 0));
  }
  EXPECT_EQ(framesOf(stream, kPvt).at(0).payload[23], used);
}

TEST_F(ReceiverStream, SatellitesOfSwitchedOffSystemsAreNotTracked) {
  open();
  // The mask goes in as a feature report here, with the command in byte 1 and the mask in byte 2,
  // so the command's way into the settings is covered as well.
  ASSERT_TRUE(backend_.setFeature(handle_, [] {
    std::vector<std::uint8_t> r(64, 0);
    r[1] = 3;
    r[2] = 0x01;  // GPS only
    return r;
  }()));
  subscribe(kSat, 10);
  const auto sats = satellitesOf(framesOf(streamFor(2000), kSat).at(0));
  // Without this an empty list would pass the loop below.
  ASSERT_FALSE(sats.empty());
  for (const auto& s : sats) {
    EXPECT_EQ(s.gnssId, 0);
  }
}

TEST_F(ReceiverStream, SignalDriftsSlowlyAndRepeatsForTheSameDevice) {
  open();
  subscribe(kSat, 10);
  const auto first = framesOf(streamFor(2000), kSat).at(0);
  // The reports are read and dropped; only the time that passes matters.
  readFor(60000);
  const auto later = framesOf(streamFor(2000), kSat).at(0);
  const auto a = satellitesOf(first);
  const auto b = satellitesOf(later);
  // Satellites are compared by position below, so both lists must have the same length.
  ASSERT_EQ(a.size(), b.size());
  bool moved = false;
  for (std::size_t k = 0; k < a.size(); ++k) {
    moved = moved || a[k].elev != b[k].elev || a[k].cno != b[k].cno;
    // The bytes are widened to int before the subtraction, so the difference cannot overflow.
    EXPECT_LE(std::abs(a[k].elev - b[k].elev), 4) << k;  // a minute: a few degrees
  }
  EXPECT_TRUE(moved);

  // A second backend with the same serial number, message rate and 100 ms steps has to produce the
  // very same first NAV-SAT payload. Changing the steps or the subscription on one side only would
  // make the two runs differ for reasons other than the signal.
  SimulatedBackend twin;
  twin.addDevice(identity("SN0001"));
  const auto handle = twin.open("sim:0", platform::HidOpenMode::Synchronous);
  twin.setFeature(handle, cfgMsg(kSat, 10));
  std::vector<std::uint8_t> buffer(13000);
  std::vector<std::uint8_t> reports;
  for (int i = 0; i < 20; ++i) {
    twin.advance(100);
    std::size_t n = 0;
    twin.readInput(handle, buffer, n);
    reports.insert(reports.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
  }
  EXPECT_EQ(readUbxStream(receiverBytes(reports, 64)).frames.at(0).payload, first.payload);
}

TEST_F(ReceiverStream, WithoutSignalNothingIsHeardAndTimeIsNotValid) {
  // Each status gets a fresh backend, so no queued reports or rates carry over from the previous
  // one.
  for (const std::uint8_t status : {kStatusNoSignal, kStatusAntennaShorted}) {
    SimulatedBackend backend;
    SimulatedDevice& device = backend.addDevice(identity("SN0001"));
    device.statusByte = status;
    const auto handle = backend.open("sim:0", platform::HidOpenMode::Synchronous);
    backend.setFeature(handle, cfgMsg(kPvt, 10));
    backend.setFeature(handle, cfgMsg(kSat, 10));
    std::vector<std::uint8_t> buffer(13000);
    // One jump of 1000 ms brings ten solutions due in a single read, and at rate 10 that yields
    // one of each message.
    backend.advance(1000);
    std::size_t n = 0;
    ASSERT_TRUE(backend.readInput(handle, buffer, n));
    buffer.resize(n);
    EXPECT_EQ(buffer[1], status);
    const auto stream = readUbxStream(receiverBytes(buffer, 64));
    // The first frame is NAV-PVT, which has the lower id. Its 100 bytes need two reports, or 122
    // bytes, so it arrives whole only because NAV-SAT follows and fills the rest.
    ASSERT_GE(stream.frames.size(), 1u);
    EXPECT_EQ(stream.frames[0].payload[11], 0);  // no valid time
    EXPECT_EQ(stream.frames[0].payload[20], 0);  // no fix
  }
}

TEST_F(ReceiverStream, ClockDriftIsPlausible) {
  open();
  subscribe(kClock, 10);
  // Alone, two 28-byte frames do not fill a report: the third pushes them out.
  const auto clock = framesOf(streamFor(3000), kClock);
  ASSERT_EQ(clock.size(), 2u);
  ASSERT_EQ(clock[0].payload.size(), 20u);
  // Offset 8 holds the drift in nanoseconds per second; 1000 would be one part per million.
  EXPECT_GT(payloadI32(clock[0].payload, 8), 0);
  EXPECT_LT(payloadI32(clock[0].payload, 8), 1000);
}

TEST_F(ReceiverStream, GarbageBetweenFramesLeavesEveryFrameIntact) {
  open();
  device_->faults.garbageBytesPerEpoch = 16;
  subscribeAll(1);
  // Twenty solutions bring 20 * 16 = 320 bytes of garbage. None of it may pass for the start of a
  // frame, which would show as a bad checksum or a lost frame. The bound of 19 allows for one
  // NAV-PVT cut off at the end.
  const ReadStream stream = streamFor(2000);
  EXPECT_GT(stream.bytesOutsideFrames, 0u);
  EXPECT_EQ(stream.badChecksums, 0u);
  EXPECT_GE(framesOf(stream, kPvt).size(), 19u);
}

// OpenDevice is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class ReportLength : public OpenDevice, public ::testing::WithParamInterface<std::uint16_t> {};

// Frames span reports (and, read one report at a time, reads) at any length.
TEST_P(ReportLength, ReportsAreWholeAndTheirSlicesMakeAnUnbrokenStream) {
  const std::uint16_t length = GetParam();
  open(length);
  subscribeAll(10);
  const auto reports = readFor(2000, 100, length);  // room for one report per read
  // With room for one report per read, a backlog builds up at short lengths: at length 4 the
  // twenty reads above carry just 20 receiver bytes. The large buffer now drains it, and appending
  // these reports after the earlier ones keeps the stream in order.
  const auto all = readFor(1000, 100, 13000);
  std::vector<std::uint8_t> joined = reports;
  joined.insert(joined.end(), all.begin(), all.end());
  ASSERT_EQ(joined.size() % length, 0u);
  for (std::size_t at = 0; at < joined.size(); at += length) {
    EXPECT_EQ(joined[at], 0);
    EXPECT_EQ(joined[at + 1], kStatusSignalOk);
  }
  const ReadStream stream = readUbxStream(receiverBytes(joined, length));
  EXPECT_EQ(stream.badChecksums, 0u);
  EXPECT_EQ(stream.bytesOutsideFrames, 0u);
  EXPECT_GE(framesOf(stream, kPvt).size(), 1u);
}

// Length 4 is the shortest that leaves room for a receiver byte after the 3-byte head.
INSTANTIATE_TEST_SUITE_P(Lengths, ReportLength, ::testing::Values(4, 32, 64, 200, 1025));

TEST_F(ReceiverStream, TooShortReportsCarryNoReceiverBytes) {
  for (const std::uint16_t length : {0, 1, 2, 3}) {
    SimulatedBackend backend;
    backend.addDevice(identity("SN0001", length));
    const auto handle = backend.open("sim:0", platform::HidOpenMode::Synchronous);
    backend.setFeature(handle, cfgMsg(kPvt, 1));
    backend.advance(500);
    // The filler makes a byte that the read counts but does not write stand out from a zero.
    std::vector<std::uint8_t> buffer(13000, 0xEE);
    std::size_t n = 0;
    ASSERT_TRUE(backend.readInput(handle, buffer, n));
    EXPECT_EQ(n, 5u * length) << "length " << length;
    // At length 0 the count is 0 too, so the loop does not run and the remainder is never taken by
    // zero.
    for (std::size_t at = 0; at < n; ++at) {
      const std::size_t offset = at % length;
      EXPECT_EQ(buffer[at], offset == 1 ? kStatusSignalOk : 0) << "length " << length;
    }
  }
}

TEST_F(ReceiverStream, ReadBufferSmallerThanAReportTakesNothing) {
  open();
  backend_.advance(300);
  std::vector<std::uint8_t> small(63);
  // The odd starting value shows that the read sets the count to zero instead of leaving it alone.
  std::size_t n = 99;
  ASSERT_TRUE(backend_.readInput(handle_, small, n));
  EXPECT_EQ(n, 0u);
  // The read succeeds and discards nothing: the three reports from 300 ms are still queued.
  EXPECT_EQ(device_->queuedInputBytes(), 3u * 64u);
}

TEST_F(ReceiverStream, QueuedTestBytesAreReadableAtOnceAfterThePendingStream) {
  open();
  subscribe(kPvt, 1);
  auto reports = readFor(100);  // one NAV-PVT: one whole report, 39 bytes pending
  const std::vector<std::uint8_t> payload(150, 0x5A);
  device_->queueReceiverBytes(ubxFrame(0x01, 0x35, payload));
  std::vector<std::uint8_t> buffer(13000);
  std::size_t n = 0;
  ASSERT_TRUE(backend_.readInput(handle_, buffer, n));  // no time has passed
  reports.insert(reports.end(), buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(n));
  // The 39 pending bytes and the 158-byte frame make 197, which takes four reports with only 14
  // bytes of data in the last. Queued bytes thus go out without waiting for a full report, unlike
  // the stream.
  const ReadStream stream = readUbxStream(receiverBytes(reports, 64));
  ASSERT_EQ(stream.frames.size(), 2u);
  EXPECT_EQ(stream.frames[0].id, kPvt);
  EXPECT_EQ(stream.frames[1].payload, payload);
  EXPECT_EQ(stream.unfinishedBytes, 0u);
}

TEST_F(ReceiverStream, LongUnreadStretchKeepsTheQueueBounded) {
  open();
  subscribeAll(1);
  // An hour brings 36000 solutions, whose NAV-PVT frames alone are 3.6 million bytes, well above
  // the limit checked below.
  backend_.advance(3600 * 1000);
  std::vector<std::uint8_t> buffer(13000);
  std::size_t n = 0;
  ASSERT_TRUE(backend_.readInput(handle_, buffer, n));
  EXPECT_LE(device_->queuedInputBytes(), std::size_t{1} << 20);
  // The buffer holds 203 whole reports, and receiverBytes ignores the 8 bytes after them.
  const ReadStream stream = readUbxStream(receiverBytes(buffer, 64));
  EXPECT_EQ(stream.badChecksums, 0u);
  EXPECT_FALSE(stream.frames.empty());
}

}  // namespace
}  // namespace gpsdo::sim::testing
