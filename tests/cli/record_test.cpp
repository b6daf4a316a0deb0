// SPDX-License-Identifier: BSD-3-Clause
// record stopped at any moment: the file holds whole frames only, so that
// recordings appended to it read as one clean stream.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include "tests/cli/cli_fixture.h"
#include "tests/sim/ubx_reader.h"

namespace gpsdo::cli::testing {
namespace {

namespace fs = std::filesystem;

class RecordTest : public CliTest {
 protected:
  ~RecordTest() override { fs::remove(path); }
  std::vector<std::uint8_t> recorded() const {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  const fs::path path =
      fs::temp_directory_path() / ("cli-record-" + std::to_string(std::random_device{}()) + ".ubx");
};

TEST_F(RecordTest, StoppedRecordingsAppendedToOneFileLeaveNoPieceOfAFrame) {
  // The first epoch's reports cut frames; stopping after a few of its reads
  // lands inside one.
  plugIn("dual:1.09:A:input=20");
  for (const std::int64_t stopAfter : {1010, 1500, 2020}) {
    stopAfterMs = now + stopAfter;
    ASSERT_EQ(run({"record", path.string()}), code(ExitCode::Success)) << errors;
    EXPECT_EQ(sim::testing::readUbxStream(recorded()).unfinishedBytes, 0u) << stopAfter;
  }
  // A piece of a frame would swallow the start of the next recording.
  const auto stream = sim::testing::readUbxStream(recorded());
  EXPECT_GT(stream.frames.size(), 3u);
  EXPECT_EQ(stream.badChecksums, 0u);
}

}  // namespace
}  // namespace gpsdo::cli::testing
