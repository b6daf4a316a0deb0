// SPDX-License-Identifier: BSD-3-Clause
#include "device/udev_rules.h"

#include <cstdint>
#include <cstdio>

namespace gpsdo::device {
namespace {

// The kernel names a HID device BUS:VENDOR:PRODUCT.INSTANCE in upper-case hex;
// matching that name, not the USB attributes, also takes in uhid devices.
std::string ruleFor(std::uint16_t vendorId, std::uint16_t productId) {
  char line[96];
  std::snprintf(line, sizeof line,
                "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:%04X:%04X.*\", TAG+=\"uaccess\"\n",
                vendorId, productId);
  return line;
}

}  // namespace

std::string udevRules(std::span<const SupportedModel> models) {
  std::string rules = "# gpsdo-config: the logged-in user may open the supported clock sources.\n";
  for (const SupportedModel& model : models) rules += ruleFor(model.vendorId, model.productId);
  return rules;
}

}  // namespace gpsdo::device
