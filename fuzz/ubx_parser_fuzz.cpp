// Feeds arbitrary bytes to the UBX parser with the real decoders behind it:
// first as a raw receiver stream, then as the payload of a checksum-correct
// navigation frame, so that the decoders meet payloads of every length.

#include <array>
#include <cstddef>
#include <cstdint>

#include "gnss/navigation.h"
#include "gnss/navigation_dispatch.h"
#include "gnss/satellite_chart.h"
#include "gnss/ubx_parser.h"
#include "platform/null_services.h"
#include "ui/model/main_window.h"

namespace {

using namespace gpsdo;

constexpr std::array<std::uint8_t, 3> kNavIds = {gnss::kUbxIdNavPvt, gnss::kUbxIdNavClock,
                                                 gnss::kUbxIdNavSat};
constexpr std::size_t kLongestFrameLength = 32767;

struct Receiver {
  Receiver() {
    navigation.clockSetRequested = true;
    chart.build();
  }

  ui::MainWindow window;
  platform::NullEventPump pump;
  platform::NullSystemClock clock;
  ui::NumberLocale locale;
  gnss::Navigation navigation{
      {window.UTC, window.Label13, window.GPSposition}, clock, pump, locale};
  gnss::SatelliteChart chart{
      {window.PicSat, window.Sat, window.Sat_average, window.CNoLine, window.CNoLbl}, pump, 15};
  gnss::NavigationDispatch dispatch{navigation, chart};
  gnss::UbxParser parser{dispatch};
};

// One good frame of class NAV around data, its checksum computed on the way.
void feedAsNavFrame(gnss::UbxParser& parser, std::uint8_t id, const std::uint8_t* data,
                    std::size_t size) {
  std::uint8_t a = 0, b = 0;
  auto feed = [&](std::uint8_t byte) {
    a = static_cast<std::uint8_t>(a + byte);
    b = static_cast<std::uint8_t>(b + a);
    parser.feedUbxByte(byte);
  };
  parser.feedUbxByte(gnss::kUbxSync1);
  parser.feedUbxByte(gnss::kUbxSync2);
  feed(gnss::kUbxClassNav);
  feed(id);
  feed(static_cast<std::uint8_t>(size));
  feed(static_cast<std::uint8_t>(size >> 8));
  for (std::size_t i = 0; i < size; ++i) feed(data[i]);
  parser.feedUbxByte(a);
  parser.feedUbxByte(b);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static Receiver receiver;
  receiver.parser.reset();
  for (std::size_t i = 0; i < size; ++i) receiver.parser.feedUbxByte(data[i]);
  if (size == 0) return 0;

  receiver.parser.reset();
  const std::size_t payloadSize = size - 1 < kLongestFrameLength ? size - 1 : kLongestFrameLength;
  feedAsNavFrame(receiver.parser, kNavIds[data[0] % kNavIds.size()], data + 1, payloadSize);
  return 0;
}
