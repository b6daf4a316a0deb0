// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/serial_number.h"

#include <gtest/gtest.h>

#include <string>

#if defined(_WIN32)
#include <windows.h>
#endif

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
  for (const bool ours : {true, false}) {
    EXPECT_TRUE(serialNumberRead(path, L"SN0001", ours));
    EXPECT_FALSE(serialNumberRead(path, nullptr, ours));
#if defined(_WIN32) || defined(__APPLE__)
    EXPECT_FALSE(serialNumberRead(path, L"", ours));  // what hidapi stores for a failed query
#else
    EXPECT_TRUE(serialNumberRead(path, L"", ours));  // the kernel's uniq, empty as given
#endif
  }
}

#if defined(_WIN32)
// Another program's device is never opened to ask: a named pipe of one
// instance stands in for the path, free for a client only if nobody opened it.
TEST(SerialNumberRead, AsksAgainOnlyADeviceOfOurs) {
  for (const bool ours : {false, true}) {
    const std::string name = "\\\\.\\pipe\\serial-number-test-" +
                             std::to_string(GetCurrentProcessId()) + (ours ? "-ours" : "-other");
    const HANDLE pipe =
        CreateNamedPipeA(name.c_str(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE, 1, 0, 0, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(serialNumberRead(name, L"", ours));  // a pipe has no serial number
    const HANDLE client =
        CreateFileA(name.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    EXPECT_EQ(client == INVALID_HANDLE_VALUE, ours) << (ours ? "not asked" : "asked");
    if (client != INVALID_HANDLE_VALUE) CloseHandle(client);
    CloseHandle(pipe);
  }
}
#endif

}  // namespace
}  // namespace gpsdo::platform
