// SPDX-License-Identifier: BSD-3-Clause
#include "sim/ubx_frame.h"

#include <algorithm>

#include "sim/little_endian.h"

namespace gpsdo::sim {
namespace {

// NAV-PVT offsets.
constexpr std::size_t kPvtITow = 0;
constexpr std::size_t kPvtYear = 4;
constexpr std::size_t kPvtMonth = 6;
constexpr std::size_t kPvtDay = 7;
constexpr std::size_t kPvtHour = 8;
constexpr std::size_t kPvtMinute = 9;
constexpr std::size_t kPvtSecond = 10;
constexpr std::size_t kPvtValid = 11;
constexpr std::size_t kPvtTAcc = 12;
constexpr std::size_t kPvtNano = 16;
constexpr std::size_t kPvtFixType = 20;
constexpr std::size_t kPvtFlags = 21;
constexpr std::size_t kPvtFlags2 = 22;
constexpr std::size_t kPvtNumSv = 23;
constexpr std::size_t kPvtLon = 24;
constexpr std::size_t kPvtLat = 28;
constexpr std::size_t kPvtHeight = 32;
constexpr std::size_t kPvtHMsl = 36;
constexpr std::size_t kPvtHAcc = 40;
constexpr std::size_t kPvtVAcc = 44;
constexpr std::size_t kPvtPDop = 76;

// NAV-CLOCK offsets.
constexpr std::size_t kClockITow = 0;
constexpr std::size_t kClockBias = 4;
constexpr std::size_t kClockDrift = 8;
constexpr std::size_t kClockTAcc = 12;
constexpr std::size_t kClockFAcc = 16;

// NAV-SAT offsets: header, then block-relative.
constexpr std::size_t kSatITow = 0;
constexpr std::size_t kSatVersion = 4;
constexpr std::size_t kSatNumSvs = 5;
constexpr std::uint8_t kSatMessageVersion = 1;
constexpr std::size_t kBlockGnssId = 0;
constexpr std::size_t kBlockSvId = 1;
constexpr std::size_t kBlockCno = 2;
constexpr std::size_t kBlockElev = 3;
constexpr std::size_t kBlockAzim = 4;
constexpr std::size_t kBlockPrRes = 6;
constexpr std::size_t kBlockFlags = 8;

// The 8-bit Fletcher checksum over class, id, length and payload.
struct UbxChecksum {
  std::uint8_t a = 0;
  std::uint8_t b = 0;
};

void updateChecksum(UbxChecksum& sum, std::uint8_t byte) {
  sum.a = static_cast<std::uint8_t>(sum.a + byte);
  sum.b = static_cast<std::uint8_t>(sum.b + sum.a);
}

}  // namespace

void appendUbxFrame(std::vector<std::uint8_t>& out, std::uint8_t cls, std::uint8_t id,
                    std::span<const std::uint8_t> payload) {
  const auto length = static_cast<std::uint16_t>(payload.size());
  const std::uint8_t header[] = {kSync1,
                                 kSync2,
                                 cls,
                                 id,
                                 static_cast<std::uint8_t>(length),
                                 static_cast<std::uint8_t>(length >> 8)};
  out.insert(out.end(), std::begin(header), std::end(header));
  out.insert(out.end(), payload.begin(), payload.end());
  UbxChecksum sum;
  for (std::size_t i = 2; i < kFrameHeaderSize; ++i) {
    updateChecksum(sum, header[i]);
  }
  for (const std::uint8_t byte : payload) {
    updateChecksum(sum, byte);
  }
  out.push_back(sum.a);
  out.push_back(sum.b);
}

std::vector<std::uint8_t> ubxFrame(std::uint8_t cls, std::uint8_t id,
                                   std::span<const std::uint8_t> payload) {
  std::vector<std::uint8_t> frame;
  frame.reserve(payload.size() + kFrameOverhead);
  appendUbxFrame(frame, cls, id, payload);
  return frame;
}

std::size_t writeNavPvtPayload(const NavPvtFields& f, std::span<std::uint8_t> out) {
  std::fill_n(out.begin(), kNavPvtPayloadSize, std::uint8_t{0});
  putU32(out, kPvtITow, f.iTow);
  putU16(out, kPvtYear, f.year);
  putU8(out, kPvtMonth, f.month);
  putU8(out, kPvtDay, f.day);
  putU8(out, kPvtHour, f.hour);
  putU8(out, kPvtMinute, f.minute);
  putU8(out, kPvtSecond, f.second);
  putU8(out, kPvtValid, f.valid);
  putU32(out, kPvtTAcc, f.tAcc);
  putI32(out, kPvtNano, f.nano);
  putU8(out, kPvtFixType, f.fixType);
  putU8(out, kPvtFlags, f.flags);
  putU8(out, kPvtFlags2, f.flags2);
  putU8(out, kPvtNumSv, f.numSv);
  putI32(out, kPvtLon, f.lon);
  putI32(out, kPvtLat, f.lat);
  putI32(out, kPvtHeight, f.height);
  putI32(out, kPvtHMsl, f.hMsl);
  putU32(out, kPvtHAcc, f.hAcc);
  putU32(out, kPvtVAcc, f.vAcc);
  putU16(out, kPvtPDop, f.pDop);
  return kNavPvtPayloadSize;
}

std::size_t writeNavClockPayload(const NavClockFields& f, std::span<std::uint8_t> out) {
  std::fill_n(out.begin(), kNavClockPayloadSize, std::uint8_t{0});
  putU32(out, kClockITow, f.iTow);
  putI32(out, kClockBias, f.clkB);
  putI32(out, kClockDrift, f.clkD);
  putU32(out, kClockTAcc, f.tAcc);
  putU32(out, kClockFAcc, f.fAcc);
  return kNavClockPayloadSize;
}

std::size_t writeNavSatPayload(std::uint32_t iTow, std::span<const NavSatBlock> blocks,
                               std::span<std::uint8_t> out) {
  const std::size_t count = std::min(blocks.size(), kNavSatMaxBlocks);
  const std::size_t size = kNavSatHeaderSize + kNavSatBlockSize * count;
  std::fill_n(out.begin(), size, std::uint8_t{0});
  putU32(out, kSatITow, iTow);
  putU8(out, kSatVersion, kSatMessageVersion);
  putU8(out, kSatNumSvs, static_cast<std::uint8_t>(count));
  for (std::size_t k = 0; k < count; ++k) {
    const NavSatBlock& sv = blocks[k];
    const std::size_t base = kNavSatHeaderSize + kNavSatBlockSize * k;
    putU8(out, base + kBlockGnssId, sv.gnssId);
    putU8(out, base + kBlockSvId, sv.svId);
    putU8(out, base + kBlockCno, sv.cno);
    putU8(out, base + kBlockElev, static_cast<std::uint8_t>(sv.elev));
    putI16(out, base + kBlockAzim, sv.azim);
    putI16(out, base + kBlockPrRes, sv.prRes);
    putU32(out, base + kBlockFlags, sv.flags);
  }
  return size;
}

std::vector<std::uint8_t> navPvtPayload(const NavPvtFields& fields) {
  std::vector<std::uint8_t> payload(kNavPvtPayloadSize);
  writeNavPvtPayload(fields, payload);
  return payload;
}

std::vector<std::uint8_t> navClockPayload(const NavClockFields& fields) {
  std::vector<std::uint8_t> payload(kNavClockPayloadSize);
  writeNavClockPayload(fields, payload);
  return payload;
}

std::vector<std::uint8_t> navSatPayload(std::uint32_t iTow, std::span<const NavSatBlock> blocks) {
  std::vector<std::uint8_t> payload(kNavSatHeaderSize +
                                    kNavSatBlockSize * std::min(blocks.size(), kNavSatMaxBlocks));
  writeNavSatPayload(iTow, blocks, payload);
  return payload;
}

}  // namespace gpsdo::sim
