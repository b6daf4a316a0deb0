// SPDX-License-Identifier: BSD-3-Clause
#include "share/listen_address.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace gpsdo::share {
namespace {

struct AddressCase {
  std::string name;
  std::string text;
  bool valid;
  std::string host;
  std::uint16_t port;
};
void PrintTo(const AddressCase& c, std::ostream* os) {
  *os << c.name;
}

class ListenAddressTest : public ::testing::TestWithParam<AddressCase> {};

TEST_P(ListenAddressTest, Parses) {
  const AddressCase& c = GetParam();
  std::string error;
  const auto address = parseListenAddress(c.text, error);
  ASSERT_EQ(address.has_value(), c.valid) << error;
  if (!c.valid) {
    EXPECT_FALSE(error.empty());
    return;
  }
  EXPECT_EQ(address->host, c.host);
  EXPECT_EQ(address->port, c.port);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, ListenAddressTest,
    ::testing::Values(AddressCase{"PortAloneIsLoopback", "2947", true, "127.0.0.1", 2947},
                      AddressCase{"AnyFreePort", "0", true, "127.0.0.1", 0},
                      AddressCase{"Ipv4", "0.0.0.0:2948", true, "0.0.0.0", 2948},
                      AddressCase{"Ipv6InBrackets", "[::1]:65535", true, "::1", 65535},
                      AddressCase{"Localhost", "localhost:10110", true, "localhost", 10110},
                      AddressCase{"PortTooLarge", "65536", false, "", 0},
                      AddressCase{"PortNotANumber", "gpsd", false, "", 0},
                      AddressCase{"SignedPort", "+2947", false, "", 0},
                      AddressCase{"EmptyPort", "127.0.0.1:", false, "", 0},
                      AddressCase{"EmptyHost", ":2947", false, "", 0},
                      AddressCase{"Ipv6WithoutBrackets", "::1:2947", false, "", 0},
                      AddressCase{"EmptyBrackets", "[]:2947", false, "", 0}),
    [](const auto& info) { return info.param.name; });

// The error quotes what it refuses, cut and with control characters escaped.
TEST(ListenAddressErrorTest, IsShortAndPrintable) {
  for (const std::string& text : {std::string(100000, '9'), std::string("a\nb\x01:") + "x",
                                  "[" + std::string(50000, 'h') + ":2947"}) {
    std::string error;
    ASSERT_FALSE(parseListenAddress(text, error).has_value());
    EXPECT_LT(error.size(), 160u) << error;
    for (const char c : error) EXPECT_GE(static_cast<unsigned char>(c), 0x20) << error;
  }
}

}  // namespace
}  // namespace gpsdo::share
