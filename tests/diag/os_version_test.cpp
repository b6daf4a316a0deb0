// SPDX-License-Identifier: BSD-3-Clause
#include "diag/os_version.h"

#include <gtest/gtest.h>

#if !defined(_WIN32)
#include <sys/utsname.h>
#endif

namespace gpsdo::diag {
namespace {

OsVersionRecord record(std::uint32_t major, std::uint32_t minor, std::uint32_t build,
                       std::uint8_t productType, std::uint16_t suiteMask = 0,
                       std::uint16_t spMajor = 0, std::uint16_t spMinor = 0) {
  OsVersionRecord r;
  r.majorVersion = major;
  r.minorVersion = minor;
  r.buildNumber = build;
  r.productType = productType;
  r.suiteMask = suiteMask;
  r.servicePackMajor = spMajor;
  r.servicePackMinor = spMinor;
  return r;
}

TEST(WindowsVersionTextTest, KnownRecords) {
  const std::pair<OsVersionRecord, const char*> cases[] = {
      {record(10, 0, 19045, 1), "Windows 10 (v10.0.19045)"},
      {record(10, 0, 22000, 1), "Windows 11 (v10.0.22000)"},
      {record(10, 0, 21999, 1), "Windows 10 (v10.0.21999)"},
      {record(10, 0, 20348, 3), "Windows Server 2016 (v10.0.20348)"},
      {record(10, 0, 17763, 2), "Windows Server 2016 (v10.0.17763)"},
      {record(6, 1, 7601, 1, 0, 1, 0), "Windows 7 SP1 (v6.1.7601)"},
      {record(5, 1, 2600, 1, 0x0200, 2, 0), "Windows XP Home Edition SP2 (v5.1.2600)"},
      {record(5, 1, 2600, 1, 0, 3, 0), "Windows XP Professional SP3 (v5.1.2600)"},
      {record(5, 2, 3790, 3, 0, 2, 0), "Windows Server 2003 SP2 (v5.2.3790)"},
      {record(4, 0, 1381, 1, 0, 6, 1), "Windows NT 4.0 Workstation SP6.1 (v4.0.1381)"},
      {record(6, 4, 9841, 1), "Unrecognized Version (v6.4.9841)"},
      {record(12, 0, 1, 1), "Unrecognized Version (v12.0.1)"},
      {record(6, 1, 7601, 1, 0, 0, 3), "Windows 7 (v6.1.7601)"},
  };
  for (const auto& [r, text] : cases) EXPECT_EQ(windowsVersionText(r), text);
}

TEST(WindowsVersionTextTest, ProductNames) {
  const std::pair<OsVersionRecord, const char*> cases[] = {
      {record(3, 51, 0, 1), "Windows NT 3.5 Workstation"},
      {record(3, 51, 0, 2), "Windows NT 3.5 Server"},
      {record(4, 0, 0, 3), "Windows NT 4.0 Server"},
      {record(5, 0, 0, 1), "Windows 2000 Workstation"},
      {record(5, 0, 0, 2), "Windows 2000 Server"},
      {record(5, 1, 0, 3, 0x0200), "Windows XP Home Edition"},
      {record(5, 1, 0, 3, 0x0100), "Windows XP Professional"},
      {record(5, 2, 0, 1), "Windows XP 64-bit Edition"},
      {record(5, 3, 0, 1), "Unrecognized Version"},
      {record(6, 0, 0, 1), "Windows Vista"},
      {record(6, 0, 0, 3), "Windows Server 2008"},
      {record(6, 1, 0, 2), "Windows Server 2008 R2"},
      {record(6, 2, 0, 1), "Windows 8"},
      {record(6, 2, 0, 3), "Windows Server 2012"},
      {record(6, 3, 0, 1), "Windows 8.1"},
      {record(6, 3, 0, 3), "Windows Server 2012 R2"},
      {record(10, 0, 30000, 0), "Windows Server 2016"},
      {record(11, 0, 0, 1), "Windows 11"},
      {record(11, 0, 0, 3), "Windows 11"},
      {record(0, 0, 0, 1), "Unrecognized Version"},
      {record(7, 0, 0, 1), "Unrecognized Version"},
  };
  for (const auto& [r, name] : cases) {
    EXPECT_EQ(getWindowsName(r), name) << r.majorVersion << "." << r.minorVersion;
  }
}

TEST(WindowsVersionTextTest, OnlyProductTypeOneIsAWorkstation) {
  EXPECT_FALSE(isServerProduct(record(10, 0, 0, 1)));
  EXPECT_TRUE(isServerProduct(record(10, 0, 0, 0)));
  EXPECT_TRUE(isServerProduct(record(10, 0, 0, 255)));
}

TEST(WindowsVersionTextTest, LargeNumbersInFull) {
  const OsVersionRecord r = record(4294967295u, 0, 4294967295u, 1, 0, 65535, 65535);
  EXPECT_EQ(getVersionNumberText(r), "4294967295.0.4294967295");
  EXPECT_EQ(getServicePackText(r), " SP65535.65535");
}

#if !defined(_WIN32)
// Elsewhere the text names the system itself, never a Windows product.
TEST(ActualVersionTest, NamesThisSystemWithItsKernelRelease) {
  utsname system{};
  ASSERT_EQ(uname(&system), 0);
  const std::string text = getActualWindowsVersion();
  const std::string suffix = std::string(" (v") + system.release + ")";
  ASSERT_GT(text.size(), suffix.size());
  EXPECT_EQ(text.substr(text.size() - suffix.size()), suffix);
  EXPECT_EQ(text.find("Windows"), std::string::npos) << text;
}
#endif

}  // namespace
}  // namespace gpsdo::diag
