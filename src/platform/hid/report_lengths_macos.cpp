// SPDX-License-Identifier: BSD-3-Clause
// IOKit keeps the report descriptor as a property of the HID service that the
// hidapi path ("DevSrvsID:<registry entry ID>") names.

#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/IOKitLib.h>
#include <IOKit/hid/IOHIDKeys.h>

#include <cstdlib>
#include <string_view>

#include "platform/hid/report_lengths.h"

namespace gpsdo::platform {
namespace {

// Turns the registry ID in a hidapi path into an IOKit service, copies the service's report
// descriptor property and parses it. The layout is written only when the property exists and holds
// data.
constexpr std::string_view kPathPrefix = "DevSrvsID:";
constexpr int kDecimal = 10;

io_service_t serviceOf(const std::string& path) {
  if (!std::string_view(path).starts_with(kPathPrefix)) return MACH_PORT_NULL;
  const std::uint64_t entryId = std::strtoull(path.c_str() + kPathPrefix.size(), nullptr, kDecimal);
  // The lookup consumes the matching dictionary, so it is not released here; the service it
  // returns is the caller's to release.
  return IOServiceGetMatchingService(MACH_PORT_NULL, IORegistryEntryIDMatching(entryId));
}

}  // namespace

bool readReportLayout(const std::string& path, ReportLayout& layout) {
  const io_service_t service = serviceOf(path);
  if (service == MACH_PORT_NULL) return false;
  CFTypeRef value = IORegistryEntryCreateCFProperty(service, CFSTR(kIOHIDReportDescriptorKey),
                                                    kCFAllocatorDefault, 0);
  IOObjectRelease(service);
  if (value == nullptr) return false;
  // A property can be of any Core Foundation type, so it is checked before the cast.
  const bool ok = CFGetTypeID(value) == CFDataGetTypeID();
  if (ok) {
    const auto data = static_cast<CFDataRef>(value);
    layout = layoutFromDescriptor(
        {CFDataGetBytePtr(data), static_cast<std::size_t>(CFDataGetLength(data))});
  }
  // Comes after parsing, because the byte pointer reaches into this object.
  CFRelease(value);
  return ok;
}

}  // namespace gpsdo::platform
