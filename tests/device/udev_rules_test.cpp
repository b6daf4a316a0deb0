// SPDX-License-Identifier: BSD-3-Clause
#include "device/udev_rules.h"

#include <gtest/gtest.h>

namespace gpsdo::device {
namespace {

// The kernel's HID device names carry four upper-case hex digits: small IDs keep
// their leading zeros and letters stay upper case, or the rule never matches.
TEST(UdevRulesTest, OneRulePerModelInTheKernelsSpelling) {
  const SupportedModel models[] = {{OutputCount::Dual, 0x1209, 0x7d50},
                                   {OutputCount::Single, 0x1209, 0x000a}};
  EXPECT_EQ(udevRules(models),
            "# gpsdo-config: the logged-in user and the plugdev group may open the supported "
            "clock sources.\n"
            "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:1209:7D50.*\", TAG+=\"uaccess\", "
            "GROUP=\"plugdev\", MODE=\"0660\"\n"
            "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:1209:000A.*\", TAG+=\"uaccess\", "
            "GROUP=\"plugdev\", MODE=\"0660\"\n");
}

}  // namespace
}  // namespace gpsdo::device
