// SPDX-License-Identifier: BSD-3-Clause
#include "sim/simulation_options.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "build_config.h"

namespace gpsdo::sim {
namespace {

std::vector<SimulatedDeviceSpec> parse(std::string_view value) {
  std::vector<SimulatedDeviceSpec> devices;
  std::string error;
  EXPECT_TRUE(parseSimulateOption(value, devices, error)) << error;
  return devices;
}

TEST(SimulationOptions, BareOptionGivesOneDualDeviceOnCurrentFirmware) {
  const auto devices = parse("");
  ASSERT_EQ(devices.size(), 1u);
  const DeviceIdentity& id = devices[0].identity;
  EXPECT_EQ(id.path, "sim:0");
  EXPECT_EQ(id.vendorId, build::kVendorId);
  EXPECT_EQ(id.productId, build::kDualOutputProductId);
  EXPECT_EQ(id.releaseNumber, 0x0109);
  EXPECT_EQ(id.serialNumber, "SN0001");
  EXPECT_EQ(devices[0].statusByte, kStatusSignalOk);
  EXPECT_EQ(devices[0].blockFormat, 1);
}

TEST(SimulationOptions, ListGivesModelFirmwareSerialAndFlagsPerDevice) {
  const auto devices = parse(
      "dual:1.09:SN0001,single:1.07:SN0002,dual:1.09:SN0003:shorted,single,"
      "dual::X:nosignal:short-block:garbage:noserial:input=3:feature=12,dual:1.0a,dual:0.05");
  ASSERT_EQ(devices.size(), 7u);
  EXPECT_EQ(devices[1].identity.productId, build::kSingleOutputProductId);
  EXPECT_EQ(devices[1].identity.releaseNumber, 0x0107);
  EXPECT_EQ(devices[1].identity.serialNumber, "SN0002");
  EXPECT_EQ(devices[2].statusByte, kStatusAntennaShorted);
  EXPECT_EQ(devices[3].identity.path, "sim:3");
  EXPECT_EQ(devices[3].identity.serialNumber, "SN0004");
  EXPECT_EQ(devices[3].identity.releaseNumber, 0x0109);
  const SimulatedDeviceSpec& flagged = devices[4];
  EXPECT_EQ(flagged.identity.serialNumber, "X");
  EXPECT_EQ(flagged.identity.releaseNumber, 0x0109);
  EXPECT_EQ(flagged.statusByte, kStatusNoSignal);
  EXPECT_EQ(flagged.blockFormat, 0);
  EXPECT_GT(flagged.garbageBytesPerEpoch, 0u);
  EXPECT_TRUE(flagged.serialNumberUnreadable);
  EXPECT_FALSE(devices[5].serialNumberUnreadable);
  EXPECT_EQ(flagged.identity.inputReportLength, 3);
  EXPECT_EQ(flagged.identity.featureReportLength, 12);
  EXPECT_EQ(devices[5].identity.releaseNumber, 0x010A);
  EXPECT_EQ(devices[6].identity.releaseNumber, 0x0005);
}

struct BadValue {
  const char* value;
  const char* mentions;
};
// Quoted and escaped, as one value holds a control character.
void PrintTo(const BadValue& c, std::ostream* os) {
  *os << ::testing::PrintToString(std::string(c.value));
}

class SimulationOptionsError : public ::testing::TestWithParam<BadValue> {};

TEST_P(SimulationOptionsError, NamesTheFaultAndKeepsTheList) {
  std::vector<SimulatedDeviceSpec> devices(2);
  std::string error;
  EXPECT_FALSE(parseSimulateOption(GetParam().value, devices, error));
  EXPECT_NE(error.find(GetParam().mentions), std::string::npos) << error;
  EXPECT_EQ(error.rfind("--simulate: ", 0), 0u) << error;
  EXPECT_EQ(devices.size(), 2u);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SimulationOptionsError,
    ::testing::Values(BadValue{"triple", "unknown model \"triple\""}, BadValue{"dual,", "device 2"},
                      BadValue{"Dual", "expected dual or single"},
                      BadValue{"dual:1.9", "bad firmware \"1.9\""},
                      BadValue{"dual:1.0G", "bad firmware"}, BadValue{"dual:-1.09", "bad firmware"},
                      BadValue{"dual:128.00", "bad firmware"}, BadValue{"dual:109", "bad firmware"},
                      BadValue{"dual:1.09:SN\x01", "bad serial number"},
                      BadValue{"dual:1.09:SN:loud", "unknown flag \"loud\""},
                      BadValue{"dual:1.09:SN:input=70000", "\"input=70000\": out of range"},
                      BadValue{"dual:1.09:SN:gnss=0x100", "out of range; expected 0-255"},
                      BadValue{"dual:1.09:SN:dynmodel=-1", "expected a number 0-255"},
                      BadValue{"dual:1.09:SN:feature=", "expected a number 0-65535"}));

TEST(SimulationOptions, SerialNumberIsAtMostFiftyCharacters) {
  std::vector<SimulatedDeviceSpec> devices;
  std::string error;
  EXPECT_TRUE(parseSimulateOption("dual:1.09:" + std::string(50, 'x'), devices, error));
  EXPECT_FALSE(parseSimulateOption("dual:1.09:" + std::string(51, 'x'), devices, error));
}

TEST(SimulationOptions, AddedDevicesStartInTheirState) {
  SimulatedBackend backend;
  addSimulatedDevices(backend, parse("dual:1.09:A:shorted:garbage:gnss=0x49:dynmodel=3,"
                                     "single:1.02:B:short-block"));
  const std::vector<platform::HidDeviceInfo> records = backend.enumerate();
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].path, "sim:0");
  EXPECT_EQ(records[1].path, "sim:1");
  EXPECT_EQ(backend.device("A")->statusByte, kStatusAntennaShorted);
  EXPECT_GT(backend.device("A")->faults.garbageBytesPerEpoch, 0u);
  EXPECT_EQ(backend.device("A")->settings.gnssMask, 0x49);
  EXPECT_EQ(backend.device("A")->settings.dynamicModel, 3);
  EXPECT_EQ(backend.device("B")->settings.gnssMask, 0x47);
  EXPECT_EQ(backend.device("B")->settings.blockFormat, 0);
  EXPECT_EQ(backend.device("B")->identity.releaseNumber, 0x0102);
}

TEST(SimulationOptions, HelpShowsTheGrammarAndAnExample) {
  const std::string help = simulateOptionHelp();
  for (const char* word :
       {"dual", "single", "1.09", "shorted", "nosignal", "short-block", "garbage", "noserial",
        "input=N", "feature=N", "gnss=N", "dynmodel=N", "--simulate=dual:1.09:SN0001"}) {
    EXPECT_NE(help.find(word), std::string::npos) << word;
  }
}

}  // namespace
}  // namespace gpsdo::sim
