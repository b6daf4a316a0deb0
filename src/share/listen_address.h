// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The [ADDRESS:]PORT of a server option: loopback unless an address is given.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace gpsdo::share {

inline constexpr const char* kLoopbackAddress = "127.0.0.1";

struct ListenAddress {
  std::string host = kLoopbackAddress;  // an IPv4 or IPv6 literal, or "localhost"
  std::uint16_t port = 0;               // 0: any free port
};

// "2947", "0.0.0.0:2947", "[::1]:2947". nullopt with error set otherwise.
std::optional<ListenAddress> parseListenAddress(std::string_view text, std::string& error);

}  // namespace gpsdo::share
