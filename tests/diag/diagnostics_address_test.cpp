// SPDX-License-Identifier: BSD-3-Clause
#include "diag/diagnostics_address.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace gpsdo::diag {
namespace {

constexpr std::string_view kSite = "https://maker.test/";
const ui::NumberLocale kPoint{'.'};
const ui::NumberLocale kComma{','};

DiagnosticsValues firmware108() {
  DiagnosticsValues values;
  values.serialNumber = "QZ1234";
  values.latitude = 51.4987;
  values.longitude = -0.1246;
  values.altitude = 35.6;
  values.firmwareVersionText = "1.08";
  values.firmwareMajor = 1;
  values.firmwareMinor = 8;
  values.satelliteCount = 12;
  values.averageCno = 41;
  values.out1Text = "10000000";
  values.out2Text = "2.5";
  values.statusFlags = 0x05;
  values.fll = 1;
  values.clockDrift = -250;
  values.osText = "Windows 10 (v10.0.19045)";
  values.gnssMask = 0x4B;
  values.dynamicModelCode = 2;
  values.antennaCurrent = 17;
  values.nmea = 0;
  return values;
}

// The query split at its separators: what the page would see as keys and values.
std::vector<std::pair<std::string, std::string>> pairsOf(const std::string& address) {
  std::vector<std::pair<std::string, std::string>> pairs;
  std::string_view query(address);
  query.remove_prefix(query.find('?') + 1);
  while (!query.empty()) {
    const auto end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    const auto equals = pair.find('=');
    pairs.emplace_back(pair.substr(0, equals), pair.substr(equals + 1));
    query = end == std::string_view::npos ? std::string_view() : query.substr(end + 1);
  }
  return pairs;
}

std::vector<std::string> keysOf(const std::string& address) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : pairsOf(address)) keys.push_back(key);
  return keys;
}

std::string valueOf(const DiagnosticsValues& values, const std::string& key,
                    const ui::NumberLocale& locale = kPoint) {
  std::map<std::string, std::string> byKey;
  for (auto& [k, v] : pairsOf(diagnosticsAddress(kSite, values, locale))) byKey[k] = v;
  return byKey.at(key);
}

TEST(DiagnosticsAddressTest, WholeAddressForFirmware108) {
  EXPECT_EQ(diagnosticsAddress(kSite, firmware108(), kPoint),
            "https://maker.test/diagnostics/5820/diag.php?v=1.09&sn=QZ1234&lat=51.50&lon=-0.12"
            "&alt=36&fw=1.08&sat=12&cno=41&f1out=10000000&f2out=2.5&flags=5&fll=1&tcxo=-250"
            "&os=Windows%2010%20%28v10.0.19045%29&gnss=75&dynmodel=2&Iant=17&nmea=0");
}

TEST(DiagnosticsAddressTest, FirmwareDecidesTheLastPairs) {
  const std::vector<std::string> common = {"v",   "sn",    "lat",   "lon",   "alt", "fw",   "sat",
                                           "cno", "f1out", "f2out", "flags", "fll", "tcxo", "os"};
  auto with = [&](std::vector<std::string> extra) {
    std::vector<std::string> keys = common;
    keys.insert(keys.end(), extra.begin(), extra.end());
    return keys;
  };
  struct Case {
    std::int16_t major;
    std::int16_t minor;
    std::vector<std::string> keys;
  };
  const Case cases[] = {
      {1, 6, common},
      {1, 7, with({"gnss", "dynmodel"})},
      {1, 8, with({"gnss", "dynmodel", "Iant", "nmea"})},
      {1, 12, with({"gnss", "dynmodel", "Iant", "nmea"})},
      {2, 8, common},
  };
  for (const Case& c : cases) {
    DiagnosticsValues values = firmware108();
    values.firmwareMajor = c.major;
    values.firmwareMinor = c.minor;
    EXPECT_EQ(keysOf(diagnosticsAddress(kSite, values, kPoint)), c.keys)
        << c.major << "." << c.minor;
  }
}

TEST(DiagnosticsAddressTest, ValueFormats) {
  DiagnosticsValues values = firmware108();
  values.out1Text = "1PPS";
  EXPECT_EQ(valueOf(values, "f1out"), "1PPS");
  for (const auto& [flags, text] :
       {std::pair<std::uint8_t, const char*>{0x05, "5"}, {0xFB, "FB"}, {0x00, "0"}}) {
    values.statusFlags = flags;
    EXPECT_EQ(valueOf(values, "flags"), text);
  }
  values.antennaCurrent = -1;
  EXPECT_EQ(valueOf(values, "Iant"), "-1");
  values.gnssMask = 255;
  EXPECT_EQ(valueOf(values, "gnss"), "255");
}

TEST(DiagnosticsAddressTest, PositionUsesTheUsersDecimalSeparator) {
  const DiagnosticsValues values = firmware108();
  EXPECT_EQ(valueOf(values, "lat", kPoint), "51.50");
  EXPECT_EQ(valueOf(values, "lat", kComma), "51%2C50");
  EXPECT_EQ(valueOf(values, "lon", kComma), "-0%2C12");
}

TEST(DiagnosticsAddressTest, UnsetPositionIsEmptyNotZero) {
  DiagnosticsValues values = firmware108();
  values.latitude.reset();
  values.longitude.reset();
  values.altitude = 0;
  const std::string address = diagnosticsAddress(kSite, values, kPoint);
  EXPECT_NE(address.find("&lat=&lon=&alt=0&"), std::string::npos) << address;
}

TEST(DiagnosticsAddressTest, DeviceTextCannotAddKeys) {
  DiagnosticsValues values = firmware108();
  values.serialNumber = "A&os=x y\xC3\xA9\xFF";
  const std::string address = diagnosticsAddress(kSite, values, kPoint);
  EXPECT_EQ(valueOf(values, "sn"), "A%26os%3Dx%20y%C3%A9%FF");
  EXPECT_EQ(keysOf(address), keysOf(diagnosticsAddress(kSite, firmware108(), kPoint)));
}

TEST(PercentEncodeTest, KeepsOnlyUnreservedBytes) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"", ""},
      {" %/?#+", "%20%25%2F%3F%23%2B"},
      {std::string_view("\x00\x7F\x80", 3), "%00%7F%80"},
  };
  for (const auto& [raw, encoded] : cases) EXPECT_EQ(percentEncode(raw), encoded) << raw;
}

}  // namespace
}  // namespace gpsdo::diag
