// SPDX-License-Identifier: BSD-3-Clause
#include "sim/simulated_receiver.h"

#include <algorithm>
#include <span>

#include "platform/services.h"
#include "sim/utc_time.h"

namespace gpsdo::sim {
namespace {

// Computes one navigation solution per call and writes it as UBX frames. solve moves the sky and
// the clock on, fills blocks_ with the satellites the mask enables, and then appends the position,
// clock and satellite messages that are due. The position and satellite messages both draw on
// blocks_, so it must be filled first. The append methods share payload_, and each frames its
// payload before the next one overwrites it.
constexpr std::int32_t kNanosPerMilli = 1000000;
constexpr std::int32_t kBaseDrift = 120;  // ns/s, a typical oscillator offset
constexpr std::int32_t kDriftWander = 40;
constexpr std::int32_t kBiasWrap = 500000;  // ns: the receiver steps its clock back
constexpr std::int32_t kSolutionsPerSecond = 10;

constexpr std::uint8_t kFixNone = 0;
constexpr std::uint8_t kFix3d = 3;
constexpr std::uint8_t kFlagsFixOk = 0x01;
constexpr std::uint8_t kFlags2Confirmed = 0xE0;  // date and time valid and confirmed
constexpr std::uint32_t kNoFixAccuracy = 0xFFFFFFFF;
constexpr std::uint16_t kNoFixDop = 9999;

std::size_t usedCount(std::span<const NavSatBlock> blocks) {
  return static_cast<std::size_t>(std::count_if(
      blocks.begin(), blocks.end(), [](const auto& b) { return (b.flags & kNavSatSvUsed) != 0; }));
}

}  // namespace

// The altered seed keeps the clock's random steps from repeating the sky's sequence.
SimulatedReceiver::SimulatedReceiver(std::uint64_t seed)
    : sky_(seed), random_(seed ^ 0x5EED), clockDrift_(kBaseDrift) {}

bool SimulatedReceiver::due(const MessageRates& rates, std::uint8_t id, std::uint64_t index) {
  const auto found = rates.find({kClassNav, id});
  // A missing entry or a rate of 0 means off, and the zero test also guards the modulo. Rate 5
  // sends at indices 0, 5, 10 and so on.
  return found != rates.end() && found->second != 0 && index % found->second == 0;
}

void SimulatedReceiver::solve(const SolutionInput& input, const MessageRates& rates,
                              std::vector<std::uint8_t>& out) {
  // Sky and clock move even when no message is due, so subscriptions do not alter the simulated
  // course.
  sky_.step();
  stepClock();
  const std::size_t blockCount = sky_.blocks(input.gnssMask, input.signal, blocks_);
  // Entries from blockCount on may be left over from an earlier solution and must not be counted.
  const std::size_t used = usedCount(std::span(blocks_).first(blockCount));
  // The receiver puts out its messages in order of their IDs.
  if (due(rates, kIdNavPvt, input.index)) {
    appendNavPvt(input, used, out);
  }
  if (due(rates, kIdNavClock, input.index)) {
    appendNavClock(input, out);
  }
  if (due(rates, kIdNavSat, input.index)) {
    appendNavSat(input, blockCount, out);
  }
}

void SimulatedReceiver::stepClock() {
  // The drift wanders by at most 1 ns/s per solution and stays within 80 to 160 ns/s.
  clockDrift_ = std::clamp(clockDrift_ + random_.between(-1, 1), kBaseDrift - kDriftWander,
                           kBaseDrift + kDriftWander);
  // A tenth of a second's drift, in whole nanoseconds: 120 adds 12, and 125 adds 12 as well.
  clockBias_ += clockDrift_ / kSolutionsPerSecond;
  // The drift is positive, so the upper limit is the one to watch. A bias of 500004 becomes
  // -499996.
  if (clockBias_ > kBiasWrap) {
    clockBias_ -= 2 * kBiasWrap;
  }
}

void SimulatedReceiver::appendNavPvt(const SolutionInput& input, std::size_t used,
                                     std::vector<std::uint8_t>& out) {
  const platform::UtcDateTime utc = fromUnixMilliseconds(input.unixMilliseconds);
  NavPvtFields pvt;
  // Date and time are filled in with or without a fix; the valid field tells the reader whether to
  // rely on them.
  pvt.iTow = gpsTimeOfWeek(input.unixMilliseconds);
  pvt.year = static_cast<std::uint16_t>(utc.year);
  pvt.month = static_cast<std::uint8_t>(utc.month);
  pvt.day = static_cast<std::uint8_t>(utc.day);
  pvt.hour = static_cast<std::uint8_t>(utc.hour);
  pvt.minute = static_cast<std::uint8_t>(utc.minute);
  pvt.second = static_cast<std::uint8_t>(utc.second);
  // The part of the second as nanoseconds: 250 ms gives 250000000, and even 999 ms fits 32 bits.
  pvt.nano = utc.millisecond * kNanosPerMilli;
  pvt.numSv = static_cast<std::uint8_t>(used);
  // Four satellites are the least for a 3D fix, which solves for three coordinates and the
  // receiver clock. With three, the no-fix branch applies even if the signal is good.
  if (input.signal && used >= 4) {
    pvt.valid = kNavPvtValidAll;
    pvt.fixType = kFix3d;
    pvt.flags = kFlagsFixOk;
    pvt.flags2 = kFlags2Confirmed;
    pvt.lat = kSimulatedLatitude;
    pvt.lon = kSimulatedLongitude;
    pvt.hMsl = kSimulatedHeightMsl;
    // Height above the ellipsoid is sea-level height plus geoid separation, here 46000 + 46000 =
    // 92000 mm.
    pvt.height = kSimulatedHeightMsl + kSimulatedGeoidSeparation;
  } else {
    pvt.valid = 0;
    pvt.fixType = kFixNone;
    pvt.flags = 0;
    pvt.flags2 = 0;
    pvt.lat = 0;
    pvt.lon = 0;
    pvt.hMsl = 0;
    pvt.height = 0;
    // The fix branch leaves the accuracies and the DOP as NavPvtFields sets them; without a fix
    // they must show that nothing is known.
    pvt.tAcc = kNoFixAccuracy;
    pvt.hAcc = kNoFixAccuracy;
    pvt.vAcc = kNoFixAccuracy;
    pvt.pDop = kNoFixDop;
  }
  const std::size_t size = writeNavPvtPayload(pvt, payload_);
  appendUbxFrame(out, kClassNav, kIdNavPvt, std::span(payload_).first(size));
}

void SimulatedReceiver::appendNavClock(const SolutionInput& input, std::vector<std::uint8_t>& out) {
  NavClockFields clock;
  clock.iTow = gpsTimeOfWeek(input.unixMilliseconds);
  // Bias and drift are sent whether or not there is a fix.
  clock.clkB = clockBias_;
  clock.clkD = clockDrift_;
  const std::size_t size = writeNavClockPayload(clock, payload_);
  appendUbxFrame(out, kClassNav, kIdNavClock, std::span(payload_).first(size));
}

void SimulatedReceiver::appendNavSat(const SolutionInput& input, std::size_t blockCount,
                                     std::vector<std::uint8_t>& out) {
  // Relies on solve having filled blocks_ for this solution. If the mask enables no satellite the
  // list is empty; without a signal the enabled satellites are still listed.
  const std::size_t size = writeNavSatPayload(gpsTimeOfWeek(input.unixMilliseconds),
                                              std::span(blocks_).first(blockCount), payload_);
  appendUbxFrame(out, kClassNav, kIdNavSat, std::span(payload_).first(size));
}

}  // namespace gpsdo::sim
