// SPDX-License-Identifier: BSD-3-Clause
#include "device/device_link.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "build_config.h"
#include "sim/simulated_backend.h"
#include "ui/model/controls.h"

namespace gpsdo::device {
namespace {

// Exercises DeviceLink on a simulated HID backend: a scan fills the serial number list, and
// findTheHid then opens the device whose serial is selected there. The two share the list and
// DeviceLinkState, where the link leaves its handles, path, IDs, report lengths and flags. Tests
// add devices, some with faults, scan, select an entry and search. Counting the backend's open
// handles after each stage shows that a scan or a failed search leaves none behind, while a
// successful search leaves two.
constexpr std::uint16_t kVendor = build::kVendorId;
constexpr std::uint16_t kDual = build::kDualOutputProductId;
constexpr std::uint16_t kSingle = build::kSingleOutputProductId;
// One above the larger ID, so it equals neither supported product whichever of them is larger.
constexpr std::uint16_t kOtherProduct = std::max(kDual, kSingle) + 1;
constexpr std::uint16_t kOtherVendor = kVendor + 1;

class DeviceLinkTest : public ::testing::Test {
 protected:
  // Each device gets a path of its own, hid-1, hid-2 and so on, which tells apart devices with
  // equal serials. The result refers to the backend's own device, so a test can still change its
  // identity or faults after adding it.
  sim::SimulatedDevice& add(const std::string& serial, std::uint16_t vendor = kVendor,
                            std::uint16_t product = kDual) {
    sim::DeviceIdentity identity;
    identity.path = "hid-" + std::to_string(++added_);
    identity.vendorId = vendor;
    identity.productId = product;
    identity.serialNumber = serial;
    return backend.addDevice(identity);
  }
  void scan() { link.scanUsbDevices(serNo, lblSerialNumber, positionReceived); }

  // Every path the link tried to open, in order.
  std::vector<std::string> openedPaths() const {
    std::vector<std::string> paths;
    for (const sim::HidRequest& request : backend.requests()) {
      if (request.kind == sim::HidRequest::Kind::Open) paths.push_back(request.path);
    }
    return paths;
  }

  sim::SimulatedBackend backend;
  DeviceLinkState state;
  // Declared after backend and state, which it is built on: members are initialised in this order
  // and destroyed in reverse.
  DeviceLink link{backend, state, SupportedDevices{kVendor, kDual, kSingle}};
  ui::ComboBox serNo{"SerNo"};
  ui::Label lblSerialNumber{"lblSerialNumber"};
  // Starts true so that a test can see the scan clear it.
  bool positionReceived = true;

 private:
  int added_ = 0;
};

TEST_F(DeviceLinkTest, OneDeviceShowsItsSerialInTheLabelAndOpensOnBothHandles) {
  auto& device = add("QZ0001", kVendor, kSingle);
  device.identity.releaseNumber = 0x0108;
  device.identity.inputReportLength = 65;
  device.identity.featureReportLength = 33;

  scan();

  EXPECT_TRUE(state.scanComplete);
  EXPECT_FALSE(positionReceived);
  EXPECT_EQ(serNo.entries(), std::vector<std::string>{"QZ0001"});
  EXPECT_EQ(serNo.selectedIndex(), 0);
  EXPECT_FALSE(serNo.visible());
  EXPECT_FALSE(serNo.enabled());
  EXPECT_TRUE(lblSerialNumber.visible());
  EXPECT_EQ(lblSerialNumber.caption(), " QZ0001");
  // The scan opens devices to read their serials and must close them all again.
  EXPECT_EQ(backend.openHandleCount(), 0);

  ASSERT_TRUE(link.findTheHid(serNo));
  EXPECT_TRUE(state.deviceFound);
  EXPECT_NE(state.hidHandle, platform::kInvalidHidHandle);
  EXPECT_NE(state.stringHandle, platform::kInvalidHidHandle);
  // Two separate handles on one device, so each has to be closed on its own.
  EXPECT_NE(state.hidHandle, state.stringHandle);
  EXPECT_EQ(backend.openHandleCount(), 2);
  EXPECT_EQ(state.devicePath, device.identity.path);
  EXPECT_EQ(state.productId, kSingle);
  EXPECT_EQ(state.versionNumber, 0x0108);
  EXPECT_EQ(state.inputReportLength, 65);
  EXPECT_EQ(state.featureReportLength, 33);
}

TEST_F(DeviceLinkTest, ThreeDevicesAreListedInEnumerationOrderWithTheLastSelected) {
  add("A1");
  add("B2", kVendor, kSingle);
  add("C3");
  std::vector<bool> scanCompleteAtClick;
  // Notes the flag at each click the scan itself causes. It is still false then, which lets a
  // click handler tell the scan's selections from a user's.
  serNo.onClick = [&] { scanCompleteAtClick.push_back(state.scanComplete); };
  // Hidden beforehand, so that being visible later is the scan's doing.
  serNo.setVisible(false);

  scan();

  EXPECT_EQ(serNo.entries(), (std::vector<std::string>{"A1", "B2", "C3"}));
  EXPECT_EQ(serNo.text(), "C3");
  EXPECT_TRUE(serNo.visible());
  EXPECT_TRUE(serNo.enabled());
  EXPECT_FALSE(lblSerialNumber.visible());
  EXPECT_EQ(scanCompleteAtClick, (std::vector<bool>{false, false, false}));

  serNo.setSelectedIndex(1);
  ASSERT_TRUE(link.findTheHid(serNo));
  EXPECT_EQ(state.devicePath, backend.device("B2")->identity.path);
  EXPECT_EQ(backend.openHandleCount(), 2);
}

TEST_F(DeviceLinkTest, OtherVendorsAndProductsAreIgnoredAndNeverOpened) {
  add("WRONG-PRODUCT", kVendor, kOtherProduct);
  add("WRONG-VENDOR", kOtherVendor, kDual);
  const std::string ours = add("OURS").identity.path;

  scan();
  EXPECT_EQ(serNo.entries(), std::vector<std::string>{"OURS"});
  ASSERT_TRUE(link.findTheHid(serNo));
  // A successful search leaves both handles to the caller; without these two calls the count below
  // could not be zero.
  link.closeHandle(state.hidHandle);
  link.closeHandle(state.stringHandle);

  serNo.clear();
  // The scan never lists this serial, so it is entered by hand to make the search itself turn the
  // device down.
  serNo.addItem("WRONG-VENDOR");
  serNo.setSelectedIndex(0);
  EXPECT_FALSE(link.findTheHid(serNo));
  EXPECT_EQ(backend.openHandleCount(), 0);
  // The whole list is compared, so even one brief open of a foreign device, closed at once, would
  // show.
  EXPECT_EQ(openedPaths(), (std::vector<std::string>{ours, ours, ours}));
}

TEST_F(DeviceLinkTest, ADeviceRefusedForPermissionIsNotListedAndSaysSo) {
  add("DENIED").faults.denyOpen = true;
  add("OPEN");

  scan();
  EXPECT_TRUE(state.accessDenied);
  EXPECT_EQ(serNo.entries(), std::vector<std::string>{"OPEN"});
  // The refused device is missing from the list, so its entry is made by hand to reach the search.
  serNo.clear();
  serNo.addItem("DENIED");
  serNo.setSelectedIndex(0);
  EXPECT_FALSE(link.findTheHid(serNo));
  EXPECT_TRUE(state.accessDenied);
  EXPECT_EQ(backend.openHandleCount(), 0);

  backend.device("DENIED")->faults.denyOpen = false;
  backend.device("DENIED")->faults.failOpen = true;
  // The flag is still true from the search above, so this scan has to reset it, and an ordinary
  // failure to open must not set it again.
  scan();
  EXPECT_FALSE(state.accessDenied);  // only a refusal for permission counts
}

TEST_F(DeviceLinkTest, DuplicateSerialsAreBothListedAndTheFirstIsOpened) {
  // The path is copied here, as the serial alone cannot say later which of the two was opened.
  const auto firstPath = add("SAME").identity.path;
  add("SAME");

  scan();
  EXPECT_EQ(serNo.entries(), (std::vector<std::string>{"SAME", "SAME"}));
  EXPECT_EQ(serNo.selectedIndex(), 1);

  ASSERT_TRUE(link.findTheHid(serNo));
  // The second entry is selected, yet the search goes by the serial's text and stops at the first
  // match.
  EXPECT_EQ(state.devicePath, firstPath);
  EXPECT_EQ(backend.openHandleCount(), 2);
}

TEST_F(DeviceLinkTest, SerialComparisonIsCaseSensitive) {
  add("abc");
  const auto upperPath = add("ABC").identity.path;
  scan();
  // Entry 1 is ABC. A comparison blind to case would meet abc first and open the wrong device.
  serNo.setSelectedIndex(1);

  ASSERT_TRUE(link.findTheHid(serNo));
  EXPECT_EQ(state.devicePath, upperPath);
}

TEST_F(DeviceLinkTest, DeviceUnpluggedAfterTheScanIsNotFoundAndLeavesNoHandle) {
  add("GONE");
  scan();
  // The list still shows the serial, so the search starts from an entry whose device is gone.
  backend.unplug("GONE");

  EXPECT_FALSE(link.findTheHid(serNo));
  EXPECT_FALSE(state.deviceFound);
  EXPECT_EQ(state.hidHandle, platform::kInvalidHidHandle);
  EXPECT_EQ(state.stringHandle, platform::kInvalidHidHandle);
  EXPECT_EQ(backend.openHandleCount(), 0);
}

TEST_F(DeviceLinkTest, FaultyDevicesAreSkippedAndEveryHandleIsClosed) {
  // A good device first: a faulty one after it must not inherit its IDs.
  add("GOOD");
  // The three faults strike at successive stages: at the open itself, at reading the IDs, and at
  // reading the serial. In the last two a handle is already open and must be closed on the way
  // out.
  add("NO-OPEN").faults.failOpen = true;
  add("NO-ATTRIBUTES").faults.failAttributes = true;
  add("NO-SERIAL").faults.failSerialNumber = true;

  scan();
  EXPECT_EQ(serNo.entries(), std::vector<std::string>{"GOOD"});
  EXPECT_EQ(backend.openHandleCount(), 0);

  for (const char* serial : {"NO-OPEN", "NO-ATTRIBUTES", "NO-SERIAL"}) {
    serNo.clear();
    // Entered by hand, as the scan left the faulty devices out.
    serNo.addItem(serial);
    serNo.setSelectedIndex(0);
    EXPECT_FALSE(link.findTheHid(serNo)) << serial;
    EXPECT_EQ(backend.openHandleCount(), 0) << serial;
  }
}

TEST_F(DeviceLinkTest, NoDeviceLeavesTheVisibilityAsItWas) {
  serNo.addItem("OLD");
  serNo.setSelectedIndex(0);
  // The pair is set as a scan of several devices leaves it; with no device found, neither control
  // may change.
  serNo.setVisible(true);
  lblSerialNumber.setVisible(false);

  scan();

  EXPECT_TRUE(state.scanComplete);
  EXPECT_EQ(serNo.count(), 0);
  EXPECT_FALSE(serNo.enabled());
  EXPECT_TRUE(serNo.visible());
  EXPECT_FALSE(lblSerialNumber.visible());
  EXPECT_FALSE(link.findTheHid(serNo));
}

TEST_F(DeviceLinkTest, FailedCapabilityQueryKeepsThePreviousLengths) {
  add("CAPS").faults.failCapabilities = true;
  // Arbitrary marks: any write to the lengths would replace them. The failed query does not make
  // the search fail.
  state.inputReportLength = 12;
  state.featureReportLength = 34;
  scan();

  ASSERT_TRUE(link.findTheHid(serNo));
  EXPECT_EQ(state.inputReportLength, 12);
  EXPECT_EQ(state.featureReportLength, 34);
}

}  // namespace
}  // namespace gpsdo::device
