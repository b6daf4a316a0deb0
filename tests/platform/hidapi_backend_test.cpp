// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/hidapi_backend.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "platform/hid/report_lengths.h"

namespace gpsdo::platform {
namespace {

// Runs HidapiBackend on whatever devices the machine has, so the tests check only what holds for
// any list. This filter lets each vendor and product through. One test uses handles the backend
// never gave out, another checks the order of the listed paths, and on Linux a third asks for the
// report layout of nodes that have none.
bool anyDevice(std::uint16_t, std::uint16_t) {
  return true;
}

TEST(HidapiBackend, CallsOnHandlesItNeverGaveFail) {
  HidapiBackend backend(anyDevice);
  const HidHandle missing = backend.open("/no/such/hidraw", HidOpenMode::Synchronous);
  EXPECT_EQ(missing, kInvalidHidHandle);
  EXPECT_FALSE(backend.lastOpenFailure().accessDenied);
  // The invalid value, zero and an arbitrary number: none came from open(), so each call must
  // fail.
  for (const HidHandle handle : {kInvalidHidHandle, HidHandle{0}, HidHandle{42}}) {
    std::array<std::uint8_t, kHidStringBufferSize> text{};
    EXPECT_FALSE(backend.getString(handle, HidStringKind::SerialNumber, text));
    HidReportLengths lengths;
    EXPECT_FALSE(backend.getReportLengths(handle, lengths));
    std::array<std::uint8_t, 65> report{};
    EXPECT_FALSE(backend.setFeature(handle, report));
    EXPECT_FALSE(backend.getFeature(handle, report));
    std::vector<std::uint8_t> input(kMaxInputReadBytes);
    // A wrong start value shows that a failed read still sets count to 0.
    std::size_t count = 99;
    EXPECT_FALSE(backend.readInput(handle, input, count));
    EXPECT_EQ(count, 0u);
    backend.close(handle);
  }
}

TEST(HidapiBackend, ListsEachPathOnceInOrder) {
  HidapiBackend backend(anyDevice);
  std::vector<std::string> paths;
  for (const HidDeviceInfo& info : backend.enumerate()) paths.push_back(info.path);
  EXPECT_TRUE(std::is_sorted(paths.begin(), paths.end()));
  // In a sorted list equal paths are neighbours, so this finds duplicates.
  EXPECT_EQ(std::adjacent_find(paths.begin(), paths.end()), paths.end());
}

#if defined(__linux__)
TEST(ReportLayout, NodeWithoutAReportDescriptorFails) {
  ReportLayout layout;
  // /dev/null exists but is no hidraw node; the second path does not exist at all.
  EXPECT_FALSE(readReportLayout("/dev/null", layout));
  EXPECT_FALSE(readReportLayout("/no/such/hidraw", layout));
}
#endif

}  // namespace
}  // namespace gpsdo::platform
