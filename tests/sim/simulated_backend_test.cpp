// SPDX-License-Identifier: BSD-3-Clause
#include "sim/simulated_backend.h"

#include <gtest/gtest.h>

#include "build_config.h"
#include "tests/sim/sim_fixture.h"

namespace gpsdo::sim::testing {
namespace {

using platform::HidHandle;
using platform::HidOpenMode;
using platform::kInvalidHidHandle;
using Kind = HidRequest::Kind;

// Checks the simulated backend as a HID layer: listing, opening and closing devices, unplugging,
// injected faults, strings, report lengths, the request log and the clock. Tests add devices to
// the one backend, open them by path and pass the handle to everyCall, which tries each operation
// that needs a live handle and returns the results in a fixed order. Comparing that list with an
// expected one shows at once which operations a closed handle, an unplugged device or a fault
// affects.
class Backend : public ::testing::Test {
 protected:
  HidHandle openPath(const std::string& path) {
    return backend_.open(path, HidOpenMode::Synchronous);
  }

  // Every call that needs a live handle, and whether each succeeded.
  std::vector<bool> everyCall(HidHandle handle) {
    platform::HidReportLengths lengths;
    std::vector<std::uint8_t> text(100, 0);
    std::vector<std::uint8_t> feature(64, 0);
    std::vector<std::uint8_t> input(13000);
    std::size_t n = 0;
    // The elements of a braced list are evaluated from left to right, so the calls run in the
    // order written and each result keeps its place. The expected lists in the tests depend on
    // that order.
    return {backend_.getString(handle, platform::HidStringKind::SerialNumber, text),
            backend_.getReportLengths(handle, lengths), backend_.setFeature(handle, feature),
            backend_.getFeature(handle, feature), backend_.readInput(handle, input, n)};
  }

  std::vector<std::string> paths() {
    std::vector<std::string> listed;
    for (const platform::HidDeviceInfo& info : backend_.enumerate()) listed.push_back(info.path);
    return listed;
  }

  SimulatedBackend backend_;
};

// Five entries, one for each call in everyCall; both lists must grow with it.
const std::vector<bool> kAllFail(5, false);
const std::vector<bool> kAllSucceed(5, true);

TEST_F(Backend, ListsPluggedDevicesInTheOrderAdded) {
  backend_.addDevice(identity("A"));
  DeviceIdentity own = identity("B");
  own.path = "/dev/own";
  backend_.addDevice(own);
  backend_.addDevice(identity("C"));
  // The number in a default path is the place in the order added. B takes place 1 although it has
  // its own path, so C is "sim:2", and unplugging A does not renumber the others.
  EXPECT_EQ(paths(), (std::vector<std::string>{"sim:0", "/dev/own", "sim:2"}));
  backend_.unplug("A");
  EXPECT_EQ(paths(), (std::vector<std::string>{"/dev/own", "sim:2"}));
  backend_.plug("A");
  EXPECT_EQ(paths(), (std::vector<std::string>{"sim:0", "/dev/own", "sim:2"}));
  EXPECT_TRUE(backend_.plugged("A"));
  EXPECT_EQ(backend_.device("B")->identity.path, "/dev/own");
  EXPECT_EQ(backend_.device("nobody"), nullptr);
}

TEST_F(Backend, HandlesOpenCloseAndCount) {
  backend_.addDevice(identity("A"));
  const HidHandle first = openPath("sim:0");
  // One device can be open more than once. Each open gives its own handle, and closing one leaves
  // the other counted.
  const HidHandle second = backend_.open("sim:0", HidOpenMode::Overlapped);
  ASSERT_NE(first, kInvalidHidHandle);
  ASSERT_NE(second, kInvalidHidHandle);
  EXPECT_NE(first, second);
  EXPECT_EQ(backend_.openHandleCount(), 2);
  EXPECT_EQ(everyCall(first), kAllSucceed);
  backend_.close(first);
  EXPECT_EQ(backend_.openHandleCount(), 1);
  EXPECT_EQ(everyCall(first), kAllFail);
  // Closing the invalid handle is allowed and must not lower the count.
  backend_.close(kInvalidHidHandle);
  EXPECT_EQ(backend_.openHandleCount(), 1);
}

TEST_F(Backend, FailedOpenGivesTheInvalidHandleOnWhichEverythingFails) {
  backend_.addDevice(identity("A")).faults.failOpen = true;
  backend_.addDevice(identity("B")).faults.denyOpen = true;
  // The denied device is tried first, so the loop below also shows that the next failure clears
  // accessDenied. There "sim:0" fails by its fault and "sim:9" because no such device exists.
  EXPECT_EQ(openPath("sim:1"), kInvalidHidHandle);
  EXPECT_TRUE(backend_.lastOpenFailure().accessDenied);
  EXPECT_EQ(backend_.lastOpenFailure().text, "Permission denied");
  for (const char* path : {"sim:0", "sim:9"}) {
    EXPECT_EQ(openPath(path), kInvalidHidHandle);
    EXPECT_FALSE(backend_.lastOpenFailure().accessDenied) << path;
  }
  EXPECT_EQ(backend_.openHandleCount(), 0);
  EXPECT_EQ(everyCall(kInvalidHidHandle), kAllFail);
}

TEST_F(Backend, UnpluggedDeviceFailsItsOpenHandlesEvenAfterReplugging) {
  SimulatedDevice& device = backend_.addDevice(identity("A"));
  const HidHandle handle = openPath("sim:0");
  // Gives the device a message rate, so that the check for empty rates after replugging has
  // something to lose.
  ASSERT_TRUE(backend_.setFeature(handle, cfgMsg(0x07, 10)));
  backend_.unplug("A");
  EXPECT_FALSE(backend_.plugged("A"));
  EXPECT_EQ(everyCall(handle), kAllFail);
  EXPECT_EQ(openPath("sim:0"), kInvalidHidHandle);
  EXPECT_EQ(backend_.openHandleCount(), 1);  // until the program closes it

  backend_.plug("A");
  // Replugging does not revive the old handle; the program has to open the device again. Until
  // then the dead handle still counts as open and has to be closed like any other.
  EXPECT_EQ(everyCall(handle), kAllFail);
  EXPECT_TRUE(device.settings.messageRates.empty());  // the receiver lost its rates
  const HidHandle fresh = openPath("sim:0");
  EXPECT_EQ(everyCall(fresh), kAllSucceed);
  backend_.close(handle);
  backend_.close(fresh);
  EXPECT_EQ(backend_.openHandleCount(), 0);
}

TEST_F(Backend, FaultsFailTheirCallsOnly) {
  SimulatedDevice& device = backend_.addDevice(identity("A"));
  const HidHandle handle = openPath("sim:0");
  struct Case {
    // A pointer to a member lets the table name the one flag that each case switches on.
    bool DeviceFaults::*fault;
    std::vector<bool> expected;
  };
  // Order of everyCall: serial, lengths, set, get, read.
  const std::vector<Case> cases = {
      {&DeviceFaults::failAttributes, {true, true, true, true, true}},
      {&DeviceFaults::failStrings, {false, true, true, true, true}},
      {&DeviceFaults::failSerialNumber, {false, true, true, true, true}},
      {&DeviceFaults::failCapabilities, {true, false, true, true, true}},
      {&DeviceFaults::failFeature, {true, true, false, false, true}},
      {&DeviceFaults::failRead, {true, true, true, true, false}},
  };
  for (const Case& c : cases) {
    // Clears the flag of the previous case, so each fault acts alone.
    device.faults = {};
    device.faults.*c.fault = true;
    EXPECT_EQ(everyCall(handle), c.expected);
  }
}

std::vector<std::uint8_t> stringOf(SimulatedBackend& backend, HidHandle handle,
                                   platform::HidStringKind kind, bool* ok = nullptr) {
  // The filler shows where the backend stopped writing, since untouched bytes keep 0xEE.
  std::vector<std::uint8_t> buffer(platform::kHidStringBufferSize, 0xEE);
  const bool result = backend.getString(handle, kind, buffer);
  if (ok != nullptr) {
    *ok = result;
  }
  return buffer;
}

TEST_F(Backend, StringsAreUtf16LittleEndianZeroTerminatedWhenShorter) {
  // The two escapes are the UTF-8 form of U+0100, which becomes the bytes 00 01. The end of the
  // string must therefore be found by 16-bit unit, not by the first zero byte.
  DeviceIdentity id = identity("S\xC4\x80N");  // U+0100 has a zero low byte
  id.manufacturer = std::string(60, 'M');
  id.product = "P";
  backend_.addDevice(id);
  const HidHandle handle = openPath("sim:0");
  const auto serial = stringOf(backend_, handle, platform::HidStringKind::SerialNumber);
  // Three units and the terminator take 8 bytes; the ninth must be untouched.
  EXPECT_EQ(std::vector<std::uint8_t>(serial.begin(), serial.begin() + 9),
            (std::vector<std::uint8_t>{'S', 0, 0x00, 0x01, 'N', 0, 0, 0, 0xEE}));
  const auto product = stringOf(backend_, handle, platform::HidStringKind::Product);
  EXPECT_EQ(std::vector<std::uint8_t>(product.begin(), product.begin() + 5),
            (std::vector<std::uint8_t>{'P', 0, 0, 0, 0xEE}));
  // Longer than the buffer: 50 units, no room for the terminator.
  const auto maker = stringOf(backend_, handle, platform::HidStringKind::Manufacturer);
  for (std::size_t i = 0; i < maker.size(); i += 2) {
    EXPECT_EQ(maker[i], 'M');
    EXPECT_EQ(maker[i + 1], 0);
  }
}

TEST_F(Backend, EnumerationRecordsAndLengthsAreTheIdentity) {
  DeviceIdentity id = identity("A");
  id.productId = build::kSingleOutputProductId;
  id.releaseNumber = 0x0107;
  // Unlike the usual 64 and different from each other, so a fixed or swapped length would be
  // noticed.
  id.inputReportLength = 33;
  id.featureReportLength = 27;
  backend_.addDevice(id);
  const std::vector<platform::HidDeviceInfo> records = backend_.enumerate();
  ASSERT_EQ(records.size(), 1u);
  EXPECT_EQ(records[0].path, "sim:0");
  EXPECT_EQ(records[0].vendorId, build::kVendorId);
  EXPECT_EQ(records[0].productId, build::kSingleOutputProductId);
  EXPECT_EQ(records[0].releaseNumber, 0x0107);
  EXPECT_TRUE(records[0].serialNumberKnown);
  EXPECT_EQ(records[0].serialNumber[0], 'A');
  // The serial number is "A", so byte 2 is where its terminator starts.
  EXPECT_EQ(records[0].serialNumber[2], 0);
  // Listing reads the serial number without leaving a handle open.
  EXPECT_EQ(backend_.openHandleCount(), 0);

  platform::HidReportLengths lengths;
  ASSERT_TRUE(backend_.getReportLengths(openPath("sim:0"), lengths));
  EXPECT_EQ(lengths.input, 33);
  EXPECT_EQ(lengths.feature, 27);
}

TEST_F(Backend, IdentityFaultsShowInTheEnumerationRecord) {
  SimulatedDevice& device = backend_.addDevice(identity("A"));
  device.faults.failAttributes = true;
  // A device with an identity fault is still listed; at(0) would throw if it were not.
  platform::HidDeviceInfo record = backend_.enumerate().at(0);
  EXPECT_EQ(record.vendorId, 0);
  EXPECT_EQ(record.productId, 0);
  EXPECT_TRUE(record.serialNumberKnown);
  // The reverse of the case above: the ids are right and only the serial number is unknown. Either
  // flag is enough for that.
  for (bool DeviceFaults::*fault : {&DeviceFaults::failStrings, &DeviceFaults::failSerialNumber}) {
    device.faults = {};
    device.faults.*fault = true;
    record = backend_.enumerate().at(0);
    EXPECT_EQ(record.productId, build::kDualOutputProductId);
    EXPECT_FALSE(record.serialNumberKnown);
  }
}

TEST_F(Backend, FeatureReportsApplyOnlyAtTheDeviceLength) {
  SimulatedDevice& device = backend_.addDevice(identity("A"));
  const HidHandle handle = openPath("sim:0");
  std::vector<std::uint8_t> blink(64, 0);
  blink[1] = 2;
  EXPECT_TRUE(backend_.setFeature(handle, blink));
  // One byte more than the device's feature length. The report is refused and has no effect, so
  // the blink count stays at 1.
  blink.resize(65);
  EXPECT_FALSE(backend_.setFeature(handle, blink));
  EXPECT_EQ(device.settings.blinkCount, 1);
  EXPECT_EQ(backend_.featureReportsSent().size(), 2u);  // the refused one too

  std::vector<std::uint8_t> block(64, 0);
  ASSERT_TRUE(backend_.getFeature(handle, block));
  // Reading the feature report gives the device's settings block as it stands, and this too only
  // into a buffer of exactly the feature length.
  EXPECT_EQ(block, device.settingsBlock());
  std::vector<std::uint8_t> wrong(63, 0);
  EXPECT_FALSE(backend_.getFeature(handle, wrong));
}

TEST_F(Backend, RecordsEveryRequestInOrder) {
  backend_.addDevice(identity("A"));
  backend_.enumerate();
  const HidHandle handle = openPath("sim:0");
  std::vector<std::uint8_t> report(64, 0);
  report[1] = 12;
  report[2] = 1;
  backend_.setFeature(handle, report);
  std::vector<std::uint8_t> input(13000);
  std::size_t n = 0;
  backend_.readInput(handle, input, n);
  backend_.close(handle);
  // No device has this path. The failed open is still recorded, with the path asked for and the
  // invalid handle.
  openPath("sim:7");

  const auto& requests = backend_.requests();
  std::vector<Kind> kinds;
  for (const auto& r : requests) {
    kinds.push_back(r.kind);
  }
  EXPECT_EQ(kinds, (std::vector<Kind>{Kind::List, Kind::Open, Kind::SetFeature, Kind::ReadInput,
                                      Kind::Close, Kind::Open}));
  // Setting a feature takes only a handle, yet the record also names the path that was opened.
  EXPECT_EQ(requests[2].path, "sim:0");
  EXPECT_EQ(requests[2].handle, handle);
  EXPECT_EQ(requests[2].bytes, report);
  EXPECT_EQ(requests[5].path, "sim:7");
  EXPECT_EQ(requests[5].handle, kInvalidHidHandle);
  EXPECT_EQ(backend_.featureReportsSent(), (std::vector<std::vector<std::uint8_t>>{report}));

  backend_.clearRequests();
  // With recording off, the listing below must leave no entry.
  backend_.setRecording(false);
  backend_.enumerate();
  EXPECT_TRUE(backend_.requests().empty());
}

TEST_F(Backend, TimeSourceDrivesTheStream) {
  std::int64_t now = 50000;
  // The lambda refers to the local variable, so adding to it moves the device's time.
  backend_.setTimeSource([&] { return now; });
  backend_.addDevice(identity("A"));
  const HidHandle handle = openPath("sim:0");
  std::vector<std::uint8_t> input(13000);
  std::size_t n = 0;
  backend_.advance(10000);  // manual time no longer counts
  ASSERT_TRUE(backend_.readInput(handle, input, n));
  EXPECT_EQ(n, 0u);  // the stream starts when the device is opened
  // 500 ms after opening at 50000, five solutions are due, each in one 64-byte report.
  now += 500;
  ASSERT_TRUE(backend_.readInput(handle, input, n));
  EXPECT_EQ(n, 5u * 64u);
}

}  // namespace
}  // namespace gpsdo::sim::testing
