// SPDX-License-Identifier: BSD-3-Clause
// The real clock_settime, only ever called without CAP_SYS_TIME: the test
// must not set this machine's clock.

#include <gtest/gtest.h>
#include <linux/capability.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "platform/os/system_clock.h"

namespace gpsdo::platform {
namespace {

class KeptNotes final : public TraceNotes {
 public:
  void note(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

bool readCapabilities(__user_cap_header_struct& header, __user_cap_data_struct (&data)[2]) {
  header = {_LINUX_CAPABILITY_VERSION_3, 0};
  return ::syscall(SYS_capget, &header, data) == 0;
}

// Drops CAP_SYS_TIME from this process's effective set (as root); true when
// it is not effective afterwards.
bool withoutClockCapability() {
  __user_cap_header_struct header{};
  __user_cap_data_struct data[2]{};
  if (!readCapabilities(header, data)) return false;
  constexpr unsigned kBit = 1u << CAP_SYS_TIME;  // CAP_SYS_TIME < 32: the first word
  if ((data[0].effective & kBit) != 0) {
    data[0].effective &= ~kBit;
    if (::syscall(SYS_capset, &header, data) != 0) return false;
    if (!readCapabilities(header, data)) return false;
  }
  return (data[0].effective & kBit) == 0;
}

TEST(OsSystemClock, ARefusalIsNotedInTheTraceWithWhatItNeeds) {
  if (!withoutClockCapability()) GTEST_SKIP() << "cannot give up CAP_SYS_TIME";
  KeptNotes notes;
  OsSystemClock clock(&notes);
  // Set at every NAV-PVT once asked: told once, not every second.
  for (int second = 0; second < 3; ++second)
    clock.setUtc(UtcDateTime{2026, 12, 21, 3, 0, second, 0});
  ASSERT_EQ(notes.lines.size(), 1u);
  EXPECT_EQ(notes.lines.front(),
            "the computer clock was not set: Operation not permitted (setting it needs "
            "CAP_SYS_TIME)");

  OsSystemClock untraced;  // without a trace, nothing to tell and nothing breaks
  untraced.setUtc(UtcDateTime{2026, 12, 21, 3, 0, 0, 0});
}

}  // namespace
}  // namespace gpsdo::platform
