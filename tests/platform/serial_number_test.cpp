// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/serial_number.h"

#include <gtest/gtest.h>

namespace gpsdo::platform {
namespace {

// hidapi's record of a serial number, by what it holds.
TEST(SerialNumberRead, TellsAFailedQueryFromASerialNumber) {
  // A path that leads to no HID interface: nothing can be asked again there.
#if defined(_WIN32)
  const std::string path = "\\\\?\\hid#no-such-device";
#else
  const std::string path = "/no/such/hidraw";
#endif
  EXPECT_TRUE(serialNumberRead(path, L"SN0001"));
  EXPECT_FALSE(serialNumberRead(path, nullptr));
#if defined(_WIN32) || defined(__APPLE__)
  EXPECT_FALSE(serialNumberRead(path, L""));  // what hidapi stores for a failed query
#else
  EXPECT_TRUE(serialNumberRead(path, L""));  // the kernel's uniq, empty as given
#endif
}

}  // namespace
}  // namespace gpsdo::platform
