// SPDX-License-Identifier: BSD-3-Clause
// The Windows report-length code: what it takes from HidP_GetCaps, and paths
// that lead to no HID interface (wine has no HID devices to open).
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <string>

#include "platform/hid/hid_caps_windows.h"

namespace gpsdo::platform {
namespace {

// Checks how layoutFromCaps turns HID capabilities into report lengths and the report-ID flag, and
// that readReportLayout fails on paths that are no HID interface. The helpers build
// zero-initialised Windows structures with only the fields under test set, so the layout tests
// need no device.
HIDP_CAPS capsOf(USHORT input, USHORT feature) {
  HIDP_CAPS caps{};
  caps.InputReportByteLength = input;
  caps.FeatureReportByteLength = feature;
  return caps;
}

HIDP_BUTTON_CAPS buttonIn(UCHAR reportId) {
  HIDP_BUTTON_CAPS button{};
  button.ReportID = reportId;
  return button;
}

HIDP_VALUE_CAPS valueIn(UCHAR reportId) {
  HIDP_VALUE_CAPS value{};
  value.ReportID = reportId;
  return value;
}

TEST(LayoutFromCaps, LengthsIncludeTheReportIdByte) {
  const std::array values{valueIn(0)};
  const ReportLayout layout = layoutFromCaps(capsOf(65, 61), {}, values);
  EXPECT_EQ(layout.lengths.input, 65);
  EXPECT_EQ(layout.lengths.feature, 61);
  EXPECT_FALSE(layout.usesReportIds);
}

// An ID of 0 stands for reports without one, so a single nonzero ID among the buttons or the
// values is enough to set the flag.
TEST(LayoutFromCaps, AnyNumberedInputControlNumbersTheReports) {
  const std::array unnumberedButtons{buttonIn(0), buttonIn(0)};
  const std::array numberedButtons{buttonIn(0), buttonIn(1)};
  const std::array unnumberedValues{valueIn(0)};
  const std::array numberedValues{valueIn(0), valueIn(3)};
  const HIDP_CAPS caps = capsOf(9, 2);
  EXPECT_FALSE(layoutFromCaps(caps, {}, {}).usesReportIds);
  EXPECT_FALSE(layoutFromCaps(caps, unnumberedButtons, unnumberedValues).usesReportIds);
  EXPECT_TRUE(layoutFromCaps(caps, numberedButtons, unnumberedValues).usesReportIds);
  EXPECT_TRUE(layoutFromCaps(caps, unnumberedButtons, numberedValues).usesReportIds);
  EXPECT_TRUE(layoutFromCaps(caps, {}, numberedValues).usesReportIds);
}

// The HID calls run for real here: hid.dll refuses handles of other devices.
TEST(ReadReportLayout, FailsWithoutAHidInterface) {
  char folder[MAX_PATH] = {};
  ASSERT_GT(GetTempPathA(MAX_PATH, folder), 0u);
  char file[MAX_PATH] = {};
  // With 0 as its number argument the call picks a unique name and creates the file, so this path
  // leads to an existing ordinary file, which has to be deleted at the end.
  ASSERT_NE(GetTempFileNameA(folder, "rl", 0, file), 0u);
  ReportLayout layout;
  // Marker lengths: a failed read must leave the caller's layout as it was.
  layout.lengths = {7, 8};
  for (const std::string& path : {std::string("\\\\.\\NUL"), std::string(file),
                                  std::string("\\\\?\\hid#no_such_device#0#{4d1e55b2}")}) {
    EXPECT_FALSE(readReportLayout(path, layout)) << path;
  }
  EXPECT_EQ(layout.lengths.input, 7);
  EXPECT_EQ(layout.lengths.feature, 8);
  DeleteFileA(file);
}

}  // namespace
}  // namespace gpsdo::platform
