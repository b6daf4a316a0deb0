// SPDX-License-Identifier: BSD-3-Clause
#include "share/listen_address.h"

#include <charconv>
#include <limits>

#include "platform/text/quoted_text.h"

namespace gpsdo::share {
namespace {

std::optional<std::uint16_t> parsePort(std::string_view text) {
  unsigned value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, error] = std::from_chars(text.data(), end, value);
  if (text.empty() || error != std::errc() || stop != end ||
      value > std::numeric_limits<std::uint16_t>::max()) {
    return std::nullopt;
  }
  return static_cast<std::uint16_t>(value);
}

// An IPv6 literal has colons of its own, so it comes in brackets.
std::optional<std::string> parseHost(std::string_view text) {
  if (text.empty()) return std::nullopt;
  if (text.front() != '[') {
    if (text.find_first_of("[]:") != std::string_view::npos) return std::nullopt;
    return std::string(text);
  }
  if (text.size() < 3 || text.back() != ']') return std::nullopt;
  return std::string(text.substr(1, text.size() - 2));
}

}  // namespace

std::optional<ListenAddress> parseListenAddress(std::string_view text, std::string& error) {
  ListenAddress address;
  const std::size_t colon = text.rfind(':');
  const std::string_view portText = colon == std::string_view::npos ? text : text.substr(colon + 1);
  const auto port = parsePort(portText);
  if (!port) {
    error = "not a port number (0 to 65535): " + platform::quotedValue(portText);
    return std::nullopt;
  }
  address.port = *port;
  if (colon != std::string_view::npos) {
    const auto host = parseHost(text.substr(0, colon));
    if (!host) {
      error = "not an address: " + platform::quotedValue(text.substr(0, colon)) +
              " (an IPv6 address goes in brackets, [::1]:PORT)";
      return std::nullopt;
    }
    address.host = *host;
  }
  return address;
}

}  // namespace gpsdo::share
