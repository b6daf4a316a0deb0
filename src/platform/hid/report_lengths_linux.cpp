// SPDX-License-Identifier: BSD-3-Clause
// The hidraw node of the interface gives its report descriptor.

#include <fcntl.h>
#include <linux/hidraw.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

#include "platform/hid/report_lengths.h"

namespace gpsdo::platform {
namespace {

// Opens the hidraw node briefly, asks the kernel for the descriptor's size and then its bytes, and
// parses them into a layout that stays untouched on failure.
bool readDescriptor(int fd, hidraw_report_descriptor& descriptor) {
  int size = 0;
  if (::ioctl(fd, HIDIOCGRDESCSIZE, &size) < 0 || size < 0) return false;
  // Must be set before the second ioctl, which reads it to know how much to copy; the cap matches
  // the fixed array in the struct.
  descriptor.size = static_cast<__u32>(std::min(size, HID_MAX_DESCRIPTOR_SIZE));
  return ::ioctl(fd, HIDIOCGRDESC, &descriptor) >= 0;
}

}  // namespace

bool readReportLayout(const std::string& path, ReportLayout& layout) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return false;
  hidraw_report_descriptor descriptor{};
  const bool ok = readDescriptor(fd, descriptor);
  ::close(fd);
  if (!ok) return false;
  layout = layoutFromDescriptor({descriptor.value, static_cast<std::size_t>(descriptor.size)});
  return true;
}

}  // namespace gpsdo::platform
