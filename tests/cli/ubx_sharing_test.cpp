// SPDX-License-Identifier: BSD-3-Clause
// record and serve --ubx: the receiver's stream of one device, shared.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "tests/cli/cli_fixture.h"
#include "tests/sim/ubx_reader.h"

namespace gpsdo::cli::testing {
namespace {

namespace fs = std::filesystem;

class UbxSharingTest : public CliTest {
 protected:
  ~UbxSharingTest() override { fs::remove(path); }
  std::vector<std::uint8_t> recorded() const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  const fs::path path =
      fs::temp_directory_path() / ("cli-record-" + std::to_string(std::random_device{}()) + ".ubx");
};

TEST_F(UbxSharingTest, RecordAppendsTheDevicesStreamUntilStopped) {
  plugIn("dual:1.09:A");
  stopAfterMs = 3000;
  ASSERT_EQ(run({"record", path.string()}), code(ExitCode::Success)) << errors;
  const auto first = sim::testing::readUbxStream(recorded());
  std::size_t pvt = 0;
  for (const auto& frame : first.frames) pvt += frame.cls == 0x01 && frame.id == 0x07;
  EXPECT_GE(pvt, 1u);
  EXPECT_EQ(first.badChecksums, 0u);

  const std::size_t size = recorded().size();
  stopAfterMs = now + 2000;
  ASSERT_EQ(run({"record", path.string()}), code(ExitCode::Success)) << errors;
  EXPECT_GT(recorded().size(), size);  // appended, not replaced
}

TEST_F(UbxSharingTest, UsageAndDeviceChoice) {
  plugIn("dual:1.09:A,single:1.07:B");
  EXPECT_EQ(run({"record"}), code(ExitCode::Usage));
  EXPECT_EQ(run({"serve", "--ubx-writable"}), code(ExitCode::Usage));
  EXPECT_EQ(run({"serve", "--ubx", "[::1:2947"}), code(ExitCode::Usage));
  EXPECT_NE(errors.find("--ubx: "), std::string::npos) << errors;
  // One stream per server: with two devices attached, --serial picks one.
  EXPECT_NE(run({"serve", "--ubx", "0"}), code(ExitCode::Success));
  EXPECT_NE(run({"record", path.string()}), code(ExitCode::Success));
  EXPECT_FALSE(fs::exists(path));
}

}  // namespace
}  // namespace gpsdo::cli::testing
