#pragma once
// Frames, payloads and fakes shared by the receiver stream tests.

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "platform/services.h"

namespace gpsdo::gnss::testing {

using Bytes = std::vector<std::uint8_t>;

// A whole UBX frame: sync pair, class, ID, length, payload, Fletcher checksum.
inline Bytes ubxFrame(std::uint8_t messageClass, std::uint8_t messageId, const Bytes& payload) {
  Bytes body{messageClass, messageId, static_cast<std::uint8_t>(payload.size()),
             static_cast<std::uint8_t>(payload.size() >> 8)};
  for (std::uint8_t b : payload) body.push_back(b);
  std::uint8_t a = 0, b = 0;
  for (std::uint8_t byte : body) {
    a = static_cast<std::uint8_t>(a + byte);
    b = static_cast<std::uint8_t>(b + a);
  }
  Bytes frame{0xB5, 0x62};
  for (std::uint8_t byte : body) frame.push_back(byte);
  frame.push_back(a);
  frame.push_back(b);
  return frame;
}

inline void putLe(Bytes& payload, std::size_t offset, std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) payload[offset + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

struct PvtFields {
  int year = 2024, month = 3, day = 5, hour = 14, minute = 7, second = 9;
  std::uint8_t valid = 0x07;
  std::int32_t nano = 0;
  std::int32_t longitude = -1246254;
  std::int32_t latitude = 515007292;
  std::int32_t heightMsl = 35400;
};

inline Bytes navPvtPayload(const PvtFields& f) {
  Bytes p(92, 0);
  putLe(p, 4, static_cast<std::uint32_t>(f.year), 2);
  p[6] = static_cast<std::uint8_t>(f.month);
  p[7] = static_cast<std::uint8_t>(f.day);
  p[8] = static_cast<std::uint8_t>(f.hour);
  p[9] = static_cast<std::uint8_t>(f.minute);
  p[10] = static_cast<std::uint8_t>(f.second);
  p[11] = f.valid;
  putLe(p, 16, static_cast<std::uint32_t>(f.nano), 4);
  putLe(p, 24, static_cast<std::uint32_t>(f.longitude), 4);
  putLe(p, 28, static_cast<std::uint32_t>(f.latitude), 4);
  putLe(p, 36, static_cast<std::uint32_t>(f.heightMsl), 4);
  return p;
}

inline Bytes navClockPayload(std::int32_t drift) {
  Bytes p(20, 0);
  putLe(p, 8, static_cast<std::uint32_t>(drift), 4);
  return p;
}

struct SatBlock {
  std::uint8_t cno = 40;
  std::int8_t elev = 35;
  std::uint8_t flags = 0x08;  // svUsed
};

inline Bytes navSatPayload(const std::vector<SatBlock>& blocks) {
  Bytes p(8 + 12 * blocks.size(), 0);
  p[5] = static_cast<std::uint8_t>(blocks.size());
  for (std::size_t k = 0; k < blocks.size(); ++k) {
    const std::size_t at = 8 + 12 * k;
    p[at + 2] = blocks[k].cno;
    p[at + 3] = static_cast<std::uint8_t>(blocks[k].elev);
    p[at + 8] = blocks[k].flags;
  }
  return p;
}

// Counts its calls and runs the action registered for a call number (1-based).
class ScriptedPump : public platform::EventPump {
 public:
  void processPendingEvents() override {
    ++calls;
    if (auto it = actions.find(calls); it != actions.end()) it->second();
  }
  int calls = 0;
  std::map<int, std::function<void()>> actions;
};

class RecordingClock : public platform::SystemClock {
 public:
  void setUtc(const platform::UtcDateTime& time) override { settings.push_back(time); }
  std::vector<platform::UtcDateTime> settings;
};

}  // namespace gpsdo::gnss::testing
