// SPDX-License-Identifier: BSD-3-Clause
#include "gnss/ubx_parser.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "gnss_test_support.h"

namespace gpsdo::gnss {
namespace {

using testing::Bytes;

// Records each decoder call as "PVT", "CLK" or "SAT", the parser state seen
// from inside it, and the first payload bytes.
class RecordingHandler : public NavigationMessageHandler {
 public:
  void decodeNavPvt(const std::uint8_t* p) override { record("PVT", p); }
  void decodeNavClock(const std::uint8_t* p) override { record("CLK", p); }
  void updateNavSat(const std::uint8_t* p) override { record("SAT", p); }
  void decodeLateNavPvt(const std::uint8_t* p) override { record("LATE", p); }

  std::string calls;
  std::vector<int> statesInside;
  Bytes firstBytes;
  const UbxParser* parser = nullptr;

 private:
  void record(const char* what, const std::uint8_t* p) {
    calls += calls.empty() ? what : std::string(" ") + what;
    if (parser != nullptr) statesInside.push_back(parser->state());
    firstBytes.assign(p, p + 20);
  }
};

// Stream legend, tokens separated by spaces:
//   XX     one byte in hex
//   N*XX   N copies of byte XX
//   ck     the correct CK_A and CK_B of the innermost frame still open, that
//          is begun at a "B5 62" and not yet closed by one of these tokens
//   !cka   a wrong CK_A (one byte) of that frame
//   !ckb   its correct CK_A, then a wrong CK_B
//   |      the next read begins here
//   ||     the next read, of a new connection, begins here
struct Boundary {
  std::size_t at;
  bool newConnection;
};
Bytes parseStream(const std::string& legend, std::vector<Boundary>* boundaries = nullptr) {
  Bytes out;
  std::vector<std::size_t> openFrames;  // where each one's class byte lies
  auto checksum = [&] {
    std::uint8_t a = 0, b = 0;
    for (std::size_t i = openFrames.back(); i < out.size(); ++i) {
      a = static_cast<std::uint8_t>(a + out[i]);
      b = static_cast<std::uint8_t>(b + a);
    }
    openFrames.pop_back();
    return std::pair{a, b};
  };
  std::istringstream in(legend);
  for (std::string token; in >> token;) {
    if (token == "|" || token == "||") {
      if (boundaries != nullptr) boundaries->push_back({out.size(), token == "||"});
      continue;
    }
    if (token == "ck" || token == "!cka" || token == "!ckb") {
      const auto [a, b] = checksum();
      out.push_back(token == "!cka" ? static_cast<std::uint8_t>(a + 1) : a);
      if (token == "ck") out.push_back(b);
      if (token == "!ckb") out.push_back(static_cast<std::uint8_t>(b + 1));
      continue;
    }
    int count = 1;
    if (const auto star = token.find('*'); star != std::string::npos) {
      count = std::stoi(token.substr(0, star));
      token = token.substr(star + 1);
    }
    const auto byte = static_cast<std::uint8_t>(std::stoi(token, nullptr, 16));
    for (int i = 0; i < count; ++i) {
      out.push_back(byte);
      if (out.size() >= 2 && out[out.size() - 2] == 0xB5 && byte == 0x62) {
        openFrames.push_back(out.size());
      }
    }
  }
  return out;
}

const std::string kClk = "B5 62 01 22 14 00 20*00 ck";
const std::string kPvt = "B5 62 01 07 5C 00 92*00 ck";
const std::string kSat = "B5 62 01 35 08 00 8*00 ck";

struct StreamCase {
  const char* name;
  std::string stream;
  std::string calls;  // decoder calls, in order
  int stateAfter;
  int lastClass = -1;  // -1: not checked
  int lastId = -1;
};

// Test listings show the case's name, not its bytes.
void PrintTo(const StreamCase& c, std::ostream* os) {
  *os << c.name;
}

const StreamCase kCases[] = {
    {"NavClock", kClk, "CLK", 0, 0x01, 0x22},
    {"EachNavMessage", kPvt + " " + kClk + " " + kSat, "PVT CLK SAT", 0, 0x01, 0x35},
    {"BackToBackSameMessage", kClk + " " + kClk, "CLK CLK", 0},
    {"NoiseBeforeSync", "00 62 B5 00 FF 62 " + kClk, "CLK", 0},
    {"WrongCkA", "B5 62 01 22 14 00 20*00 !cka", "", 0},
    {"WrongCkAThenSyncInCkBPlace", "B5 62 01 22 14 00 20*00 !cka B5 62 01 22 14 00 20*00 ck", "CLK",
     0},
    {"WrongCkB", "B5 62 01 22 14 00 20*00 !ckb", "", 0},
    {"SecondSync1KeepsTheHunt", "B5 B5 62 01 22 14 00 20*01 ck", "CLK", 0},
    {"RunOfSync1s", "B5 B5 B5 B5 " + kClk, "CLK", 0},
    {"Class0xFFAbandonedAtThatByte", "B5 62 FF " + kClk, "CLK", 0},
    {"Id0xFFAbandonedAtThatByte", "B5 62 01 FF " + kClk, "CLK", 0},
    {"HighLength0xFFAbandoned", "B5 62 01 22 00 FF " + kClk, "CLK", 0},
    {"HighLength0x80Abandoned", "B5 62 01 22 00 80 " + kClk, "CLK", 0},
    {"HighLength0xFEAbandoned", "B5 62 01 22 FF FE " + kClk, "CLK", 0},
    {"LowLength0xFFAccepted", "B5 62 01 22 FF 00 255*00 ck", "CLK", 0},
    {"LongestNavSatAccepted", "B5 62 01 35 FC 0B 3068*00 ck", "SAT", 0},
    {"LengthAboveLongestNavSatAbandoned", "B5 62 01 35 FD 0B " + kClk + " " + kClk, "CLK CLK", 0},
    {"EmptyPayload", "B5 62 01 22 00 00 ck", "CLK", 0, 0x01, 0x22},
    {"OtherClass", "B5 62 05 01 02 00 06 01 ck", "", 0, 0x05, 0x01},
    {"OtherNavId", "B5 62 01 02 1C 00 28*00 ck", "", 0, 0x01, 0x02},
    {"CutFrameThenTwoFrames", "B5 62 01 22 14 00 5*11 " + kClk + " " + kClk, "CLK CLK", 0},
    // A failed frame's bytes after its first sync character are searched again.
    {"FrameInsideAFrameWithWrongCkA", "B5 62 01 07 24 00 4*00 " + kClk + " 4*00 !cka", "CLK", 0,
     0x01, 0x22},
    {"FrameInsideAFrameWithWrongCkB", "B5 62 01 07 24 00 4*00 " + kClk + " 4*00 !ckb", "CLK", 0},
    {"GoodFrameHidesTheFrameInside", "B5 62 01 07 24 00 4*00 " + kClk + " 4*00 ck", "PVT", 0},
    {"FrameBegunInTheHeaderOfAnAbandonedFrame", "B5 62 B5 62 01 22 14 00 20*00 ck", "CLK", 0},
    {"FrameBegunInAFailedFrameEndsAfterIt", "B5 62 01 07 02 00 B5 62 01 22 14 00 20*00 ck", "CLK",
     0},
    {"FailedFrameInsideAFailedFrame",
     "B5 62 01 07 2D 00 B5 62 01 07 22 00 3*00 " + kClk + " 3*00 !cka 4*00 !cka", "CLK", 0},
    {"TwoFramesInsideAFailedFrame", "B5 62 01 07 40 00 " + kClk + " " + kClk + " 8*00 !ckb",
     "CLK CLK", 0},
    {"StopsInPayload", "B5 62 01 22 14 00 5*00", "", 6},
    {"StopsBeforeCkA", "B5 62 01 22 14 00 20*00", "", 7},
    {"StopsAfterSync1", "00 B5", "", 1},
};

class UbxStream : public ::testing::TestWithParam<StreamCase> {};

// However the stream is cut into feeds: byte by byte, in input-report slices
// of 61 bytes or of 5, or in one piece.
TEST_P(UbxStream, DispatchesExactlyTheGoodFrames) {
  const StreamCase& c = GetParam();
  const Bytes stream = parseStream(c.stream);
  for (const std::size_t feed : {std::size_t{1}, std::size_t{5}, std::size_t{61}, stream.size()}) {
    SCOPED_TRACE("feeds of " + std::to_string(feed) + " bytes");
    RecordingHandler handler;
    UbxParser parser(handler);
    const std::span<const std::uint8_t> all(stream);
    for (std::size_t at = 0; at < all.size(); at += feed) {
      parser.feedUbxBytes(all.subspan(at, std::min(feed, all.size() - at)));
    }
    EXPECT_EQ(handler.calls, c.calls);
    EXPECT_EQ(parser.state(), c.stateAfter);
    if (c.lastClass >= 0) {
      EXPECT_EQ(parser.ubxClass(), c.lastClass);
    }
    if (c.lastId >= 0) {
      EXPECT_EQ(parser.ubxId(), c.lastId);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Table, UbxStream, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReadCase {
  const char* name;
  std::string stream;
  std::string calls;
};

// A failed frame's bytes are searched again, but a new connection begins
// afresh, and a NAV-PVT found in bytes of an earlier read is late.
const ReadCase kReadCases[] = {
    {"PvtInOneRead", "B5 62 01 07 6C 00 " + kPvt + " 8*00 !cka", "PVT"},
    {"PvtFoundAfterItsRead", "B5 62 01 07 6C 00 " + kPvt + " | 8*00 !cka", "LATE"},
    {"PvtInTheReadThatFoundIt", "B5 62 01 07 6C 00 | " + kPvt + " 8*00 !cka", "PVT"},
    {"PvtSplitAcrossReads", "B5 62 01 07 5C 00 40*00 | 52*00 ck", "PVT"},
    {"PvtFoundAtOnceThenSplit", "B5 62 01 07 02 00 B5 62 01 07 5C 00 | 92*00 ck", "PVT"},
    {"FramesOfTheOldConnectionStayLost",
     "B5 62 01 07 40 00 " + kClk + " || " + kSat + " 20*00 !cka", "SAT"},
    {"FrameBegunBeforeTheSwitch", "B5 62 01 07 30 00 B5 62 01 22 14 00 || 20*00 ck 20*00 !cka", ""},
    {"CutFrameEndsAtTheSwitch", "B5 62 01 22 14 00 10*00 || 10*00 ck", ""},
};

void PrintTo(const ReadCase& c, std::ostream* os) {
  *os << c.name;
}

class UbxReads : public ::testing::TestWithParam<ReadCase> {};

TEST_P(UbxReads, SearchAgainKnowsTheAgeOfItsBytes) {
  const ReadCase& c = GetParam();
  std::vector<Boundary> boundaries;
  const Bytes stream = parseStream(c.stream, &boundaries);
  boundaries.push_back({stream.size(), false});
  for (const std::size_t feed : {std::size_t{1}, std::size_t{61}, stream.size()}) {
    SCOPED_TRACE("feeds of " + std::to_string(feed) + " bytes");
    RecordingHandler handler;
    UbxParser parser(handler);
    std::uint32_t connection = 1;
    std::size_t from = 0;
    for (const Boundary& boundary : boundaries) {
      parser.beginRead(connection);
      for (std::size_t at = from; at < boundary.at; at += feed) {
        parser.feedUbxBytes(std::span(stream).subspan(at, std::min(feed, boundary.at - at)));
      }
      from = boundary.at;
      if (boundary.newConnection) ++connection;
    }
    EXPECT_EQ(handler.calls, c.calls);
    EXPECT_EQ(parser.state(), 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Table, UbxReads, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UbxParser, HandsOverThePayloadWhileInStateEight) {
  RecordingHandler handler;
  UbxParser parser(handler);
  handler.parser = &parser;
  Bytes payload(20);
  for (std::size_t i = 0; i < payload.size(); ++i) payload[i] = static_cast<std::uint8_t>(0x30 + i);
  const Bytes frame = testing::ubxFrame(0x01, 0x22, payload);
  for (std::uint8_t b : frame) parser.feedUbxByte(b);

  EXPECT_EQ(handler.firstBytes, payload);
  EXPECT_EQ(handler.statesInside, std::vector<int>{8});
  EXPECT_EQ(parser.ubxLength(), 20);
  EXPECT_EQ(Bytes(parser.payload(), parser.payload() + 20), payload);
}

TEST(UbxParser, FrameSplitAcrossFeedsIsDispatchedOnce) {
  const Bytes frame = testing::ubxFrame(0x01, 0x22, testing::navClockPayload(-250));
  for (std::size_t split = 1; split < frame.size(); ++split) {
    RecordingHandler handler;
    UbxParser parser(handler);
    for (std::size_t i = 0; i < split; ++i) parser.feedUbxByte(frame[i]);
    EXPECT_EQ(handler.calls, "") << "split " << split;
    for (std::size_t i = split; i < frame.size(); ++i) parser.feedUbxByte(frame[i]);
    EXPECT_EQ(handler.calls, "CLK") << "split " << split;
  }
}

TEST(UbxParser, ResetDropsAFrameInProgress) {
  RecordingHandler handler;
  UbxParser parser(handler);
  const Bytes frame = testing::ubxFrame(0x01, 0x22, testing::navClockPayload(0));
  for (std::size_t i = 0; i + 1 < frame.size(); ++i) parser.feedUbxByte(frame[i]);
  parser.reset();
  parser.feedUbxByte(frame.back());
  EXPECT_EQ(parser.state(), 0);
  EXPECT_EQ(handler.calls, "");
}

}  // namespace
}  // namespace gpsdo::gnss
