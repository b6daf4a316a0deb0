// SPDX-License-Identifier: BSD-3-Clause
#include "device/udev_rules.h"

#include <cstdint>
#include <cstdio>

namespace gpsdo::device {
namespace {

// The kernel names a HID device BUS:VENDOR:PRODUCT.INSTANCE in upper-case hex;
// matching that name, not the USB attributes, also takes in uhid devices.
// uaccess serves the user at the seat; the group serves SSH users and services.
std::string ruleFor(std::uint16_t vendorId, std::uint16_t productId) {
  char line[128];
  std::snprintf(line, sizeof line,
                "SUBSYSTEM==\"hidraw\", KERNELS==\"0003:%04X:%04X.*\", TAG+=\"uaccess\", "
                "GROUP=\"plugdev\", MODE=\"0660\"\n",
                vendorId, productId);
  return line;
}

}  // namespace

std::string udevRules(std::span<const SupportedModel> models) {
  std::string rules =
      "# gpsdo-config: the logged-in user and the plugdev group may open the supported clock "
      "sources.\n";
  for (const SupportedModel& model : models) rules += ruleFor(model.vendorId, model.productId);
  return rules;
}

}  // namespace gpsdo::device
