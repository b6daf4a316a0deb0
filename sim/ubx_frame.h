// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// UBX frames and the payloads of the three navigation messages the program
// reads, built from plain field structs. The simulated receiver speaks through
// these, and tests use them to make exact frames.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace gpsdo::sim {

// The frame is defined here again, apart from gnss/ubx_frame.h, on purpose: a
// second implementation, so that a wrong number in either fails the tests
// instead of agreeing with itself.
inline constexpr std::uint8_t kSync1 = 0xB5;
inline constexpr std::uint8_t kSync2 = 0x62;
inline constexpr std::uint8_t kClassNav = 0x01;
inline constexpr std::uint8_t kIdNavPvt = 0x07;
inline constexpr std::uint8_t kIdNavClock = 0x22;
inline constexpr std::uint8_t kIdNavSat = 0x35;
inline constexpr std::uint8_t kClassCfg = 0x06;
inline constexpr std::uint8_t kIdCfgMsg = 0x01;
inline constexpr std::uint8_t kClassMon = 0x0A;
inline constexpr std::uint8_t kIdMonVer = 0x04;

// Sync pair, class, id and length before the payload; the checksum after it.
inline constexpr std::size_t kFrameHeaderSize = 6;
inline constexpr std::size_t kFrameChecksumSize = 2;
inline constexpr std::size_t kFrameOverhead = kFrameHeaderSize + kFrameChecksumSize;

inline constexpr std::size_t kNavPvtPayloadSize = 92;
inline constexpr std::size_t kNavClockPayloadSize = 20;
inline constexpr std::size_t kNavSatHeaderSize = 8;
inline constexpr std::size_t kNavSatBlockSize = 12;
inline constexpr std::size_t kNavSatMaxBlocks = 255;
inline constexpr std::size_t kNavSatMaxPayloadSize =
    kNavSatHeaderSize + kNavSatBlockSize * kNavSatMaxBlocks;

// gnssId numbers of NAV-SAT.
inline constexpr std::uint8_t kGnssGps = 0;
inline constexpr std::uint8_t kGnssSbas = 1;
inline constexpr std::uint8_t kGnssGalileo = 2;
inline constexpr std::uint8_t kGnssBeidou = 3;
inline constexpr std::uint8_t kGnssGlonass = 6;

inline constexpr std::uint8_t kNavPvtValidAll = 0x07;  // date, time, fully resolved
inline constexpr std::uint32_t kNavSatSvUsed = 0x08;

// A whole frame: B5 62, class, id, little-endian length, payload, CK_A, CK_B.
std::vector<std::uint8_t> ubxFrame(std::uint8_t cls, std::uint8_t id,
                                   std::span<const std::uint8_t> payload);
// The same frame appended to out; no allocation when out has the capacity.
void appendUbxFrame(std::vector<std::uint8_t>& out, std::uint8_t cls, std::uint8_t id,
                    std::span<const std::uint8_t> payload);

struct NavPvtFields {
  std::uint32_t iTow = 0;
  std::uint16_t year = 2024;
  std::uint8_t month = 3;
  std::uint8_t day = 5;
  std::uint8_t hour = 14;
  std::uint8_t minute = 7;
  std::uint8_t second = 9;
  std::uint8_t valid = kNavPvtValidAll;
  std::uint32_t tAcc = 20;  // ns
  std::int32_t nano = 0;
  std::uint8_t fixType = 3;    // 3D
  std::uint8_t flags = 0x01;   // gnssFixOK
  std::uint8_t flags2 = 0xE0;  // confirmed date and time
  std::uint8_t numSv = 12;
  std::int32_t lon = -15000;     // 1e-7 degree
  std::int32_t lat = 514779000;  // 1e-7 degree
  std::int32_t height = 92000;   // mm above the ellipsoid
  std::int32_t hMsl = 46000;     // mm above mean sea level
  std::uint32_t hAcc = 1500;     // mm
  std::uint32_t vAcc = 2500;     // mm
  std::uint16_t pDop = 120;      // 0.01
};

struct NavClockFields {
  std::uint32_t iTow = 0;
  std::int32_t clkB = 0;  // ns
  std::int32_t clkD = 0;  // ns/s
  std::uint32_t tAcc = 20;
  std::uint32_t fAcc = 200;
};

struct NavSatBlock {
  std::uint8_t gnssId = kGnssGps;
  std::uint8_t svId = 1;
  std::uint8_t cno = 0;    // dBHz
  std::int8_t elev = 0;    // degrees
  std::int16_t azim = 0;   // degrees
  std::int16_t prRes = 0;  // 0.1 m
  std::uint32_t flags = 0;
};

// Payload builders: each writes the whole payload into out, which must hold
// its size, and returns the number of bytes written.
std::size_t writeNavPvtPayload(const NavPvtFields& fields, std::span<std::uint8_t> out);
std::size_t writeNavClockPayload(const NavClockFields& fields, std::span<std::uint8_t> out);
// numSvs is the number of blocks (at most kNavSatMaxBlocks are written).
std::size_t writeNavSatPayload(std::uint32_t iTow, std::span<const NavSatBlock> blocks,
                               std::span<std::uint8_t> out);

std::vector<std::uint8_t> navPvtPayload(const NavPvtFields& fields);
std::vector<std::uint8_t> navClockPayload(const NavClockFields& fields);
std::vector<std::uint8_t> navSatPayload(std::uint32_t iTow, std::span<const NavSatBlock> blocks);

}  // namespace gpsdo::sim
