// SPDX-License-Identifier: BSD-3-Clause
#include "sim/simulated_device.h"

#include <algorithm>
#include <optional>

#include "sim/pseudo_random.h"
#include "sim/report_queue.h"
#include "sim/simulated_receiver.h"
#include "sim/utc_time.h"

namespace gpsdo::sim {
namespace {

// Turns simulated time into queued input reports. Time is cut into 100 ms solutions: advanceTo
// works through those after lastSolution, lets the receiver append its frames to one byte buffer
// and pushes that into the report queue, which takeInputReports drains. The first advanceTo or
// startStream sets the starting index, and powerCycle clears it again. Settings, faults and the
// status byte are read anew for each solution, so a change shows from the next one on.
constexpr std::int64_t kSolutionIntervalMs = 100;  // 10 Hz navigation
// A long pause in reading only replays the last minute: older reports would
// have been dropped from the host's buffer anyway.
constexpr std::int64_t kMaxCatchUpSolutions = 600;
constexpr std::uint8_t kSignalBits = 0x05;  // antenna fine and satellites heard
constexpr std::uint8_t kUbxSyncByte = 0xB5;

// Rounds down, where plain division would round towards zero and give index 0 twice the time: 50
// gives 0, -50 gives -1 and -100 gives -1.
std::int64_t solutionIndexAt(std::int64_t milliseconds) {
  const std::int64_t index = milliseconds / kSolutionIntervalMs;
  return (milliseconds % kSolutionIntervalMs < 0) ? index - 1 : index;
}

std::uint64_t seedOf(const std::string& text) {
  std::uint64_t hash = 0xCBF29CE484222325ULL;  // FNV-1a
  for (const char c : text) {
    // The cast stops bytes above 0x7F from being sign-extended, which would change the upper hash
    // bits where char is signed.
    hash = (hash ^ static_cast<unsigned char>(c)) * 0x100000001B3ULL;
  }
  return hash;
}

}  // namespace

struct SimulatedDevice::Impl {
  // The complemented seed gives the noise a different start from the receiver. The queue gets its
  // real report length from queueFor at first use.
  explicit Impl(std::uint64_t seed) : queue(0), receiver(seed), noise(~seed) {}

  ReportQueue queue;
  SimulatedReceiver receiver;
  PseudoRandom noise;
  std::optional<std::int64_t> lastSolution;
  std::vector<std::uint8_t> solutionBytes;  // reused for every solution
};

// The identity is declared before impl_ and so is initialised first; the seed must come from it,
// since id has been moved from.
SimulatedDevice::SimulatedDevice(DeviceIdentity id)
    : identity(std::move(id)), impl_(std::make_shared<Impl>(seedOf(identity.serialNumber))) {}

namespace {

// The queue follows the identity's report length, which a test may change.
ReportQueue& queueFor(ReportQueue& queue, std::size_t reportLength) {
  // A change of length replaces the queue, and whatever was still waiting in it is lost.
  if (queue.reportLength() != reportLength) {
    queue = ReportQueue(reportLength);
  }
  return queue;
}

}  // namespace

void SimulatedDevice::advanceTo(std::int64_t milliseconds, const platform::UtcDateTime& utc) {
  const std::int64_t now = solutionIndexAt(milliseconds);
  if (!impl_->lastSolution) {
    impl_->lastSolution = now;
    return;
  }
  // After a gap from solution 100 to 1000 this is max(101, 401), so 401 to 1000 are replayed, 600
  // in all.
  const std::int64_t first = std::max(*impl_->lastSolution + 1, now - kMaxCatchUpSolutions + 1);
  const std::int64_t unixNow = toUnixMilliseconds(utc);
  ReportQueue& queue = queueFor(impl_->queue, identity.inputReportLength);
  for (std::int64_t index = first; index <= now; ++index) {
    std::vector<std::uint8_t>& bytes = impl_->solutionBytes;
    bytes.clear();
    for (std::size_t i = 0; i < faults.garbageBytesPerEpoch; ++i) {
      // Noise never holds a sync character, so it cannot swallow a frame.
      const auto noise = static_cast<std::uint8_t>(impl_->noise.next());
      bytes.push_back(noise == kUbxSyncByte ? std::uint8_t{0} : noise);
    }
    SolutionInput input;
    input.index = static_cast<std::uint64_t>(index);
    // Dates the solution back to its own instant: at 1050 ms, solution 9 lies 150 ms before utc.
    input.unixMilliseconds = unixNow - (milliseconds - index * kSolutionIntervalMs);
    input.gnssMask = settings.gnssMask;
    input.signal = (statusByte & kSignalBits) == kSignalBits;
    impl_->receiver.solve(input, settings.messageRates, bytes);
    if (queue.pushReceiverBytes(bytes, statusByte) == 0) {
      queue.pushStatusOnly(statusByte);  // the status line stays fresh
    }
  }
  // If time goes backwards the loop does not run, and the maximum keeps solutions from being
  // queued a second time.
  impl_->lastSolution = std::max(*impl_->lastSolution, now);
}

bool SimulatedDevice::epochDue(std::int64_t milliseconds) const {
  // Also true without a starting index, so a caller that asks first still reaches advanceTo, which
  // sets it.
  return !impl_->lastSolution || solutionIndexAt(milliseconds) > *impl_->lastSolution;
}

std::size_t SimulatedDevice::takeInputReports(std::uint8_t* buffer, std::size_t maxBytes) {
  return queueFor(impl_->queue, identity.inputReportLength).take(buffer, maxBytes);
}

std::size_t SimulatedDevice::queuedInputBytes() const {
  // A queue of another length counts as empty because the next queueFor will replace it.
  return impl_->queue.reportLength() == identity.inputReportLength ? impl_->queue.queuedBytes() : 0;
}

void SimulatedDevice::queueReceiverBytes(const std::vector<std::uint8_t>& bytes) {
  ReportQueue& queue = queueFor(impl_->queue, identity.inputReportLength);
  queue.pushReceiverBytes(bytes, statusByte);
  queue.flushPadded(statusByte);
}

void SimulatedDevice::startStream(std::int64_t milliseconds) {
  // Marks the current solution as done: a start at 1050 ms stores 10, and solution 11 at 1100 ms
  // is the first to be queued.
  impl_->lastSolution = solutionIndexAt(milliseconds);
}

void SimulatedDevice::powerCycle() {
  settings.messageRates.clear();
  impl_->queue.clear();
  // Without this the next advanceTo would replay the time spent unplugged. The other settings and
  // the receiver's sky and clock carry on.
  impl_->lastSolution.reset();
}

}  // namespace gpsdo::sim
