// SPDX-License-Identifier: BSD-3-Clause
#include "qt/qt_services.h"

#include <gtest/gtest.h>

namespace gpsdo::qt {
namespace {

TEST(QtServicesTest, OnlyWellFormedWebAddressesAreOpened) {
  struct Case {
    const char* url;
    bool opened;
  };
  for (const Case& c : {
           Case{"https://www.google.com/maps/search/?api=1&query=48.1,11.5", true},
           Case{"http://www.example.com/diag.php?sn=A1%20B", true},
           Case{"file:///etc/passwd", false},
           Case{"javascript:alert(1)", false},
           Case{"ftp://www.example.com/", false},
           Case{"https://www.exa mple.com/", false},
           Case{"https:///nohost", false},
           Case{"", false},
       }) {
    EXPECT_EQ(isOpenableWebAddress(c.url), c.opened) << c.url;
  }
}

TEST(QtServicesTest, DecimalSeparatorIsAPointOrAComma) {
  const char separator = systemNumberLocale().decimalSeparator;
  EXPECT_TRUE(separator == '.' || separator == ',');
}

}  // namespace
}  // namespace gpsdo::qt
