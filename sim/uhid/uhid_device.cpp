// SPDX-License-Identifier: BSD-3-Clause
#include "sim/uhid/uhid_device.h"

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "sim/uhid/report_descriptor_builder.h"

namespace gpsdo::sim::uhid {
namespace {

constexpr const char* kUhidPath = "/dev/uhid";
constexpr std::size_t kReportIdSize = 1;
constexpr std::size_t kReportsPerTake = 64;
// Neither report may carry more data bytes than one uhid event holds.
constexpr std::size_t kMaxReportLength = UHID_DATA_MAX + kReportIdSize;

template <std::size_t N>
void copyText(__u8 (&field)[N], const std::string& text) {
  const std::size_t size = std::min(text.size(), N - 1);
  std::memcpy(field, text.data(), size);
  field[size] = '\0';
}

}  // namespace

UhidDevice::UhidDevice(SimulatedDevice& device, SetReportLog& log, Fault fault)
    : device_(device),
      log_(log),
      fault_(fault),
      reports_(kReportsPerTake * device.identity.inputReportLength),
      featureReport_(device.identity.featureReportLength) {}

UhidDevice::~UhidDevice() {
  unplug();
}

bool UhidDevice::plug() {
  const DeviceIdentity& id = device_.identity;
  if (plugged()) return true;
  if (id.inputReportLength > kMaxReportLength || id.featureReportLength > kMaxReportLength) {
    std::fprintf(stderr, "%s: reports longer than %zu bytes do not fit a uhid event\n",
                 id.serialNumber.c_str(), kMaxReportLength);
    return false;
  }
  fd_ = ::open(kUhidPath, O_RDWR | O_CLOEXEC);
  if (fd_ < 0) {
    std::fprintf(stderr, "%s: %s (load the uhid module and run as root)\n", kUhidPath,
                 std::strerror(errno));
    return false;
  }
  outgoing_ = {};
  outgoing_.type = UHID_CREATE2;
  uhid_create2_req& create = outgoing_.u.create2;
  // hidapi gives the name as the product string of a device without a USB parent.
  copyText(create.name, id.product);
  copyText(create.phys, id.path);
  // The kernel's uniq of a device whose serial number could not be read.
  copyText(create.uniq, device_.faults.failSerialNumber ? std::string() : id.serialNumber);
  const auto descriptor = vendorReportDescriptor(id.inputReportLength, id.featureReportLength);
  std::copy(descriptor.begin(), descriptor.end(), create.rd_data);
  create.rd_size = static_cast<__u16>(descriptor.size());
  create.bus = BUS_USB;
  create.vendor = id.vendorId;
  create.product = id.productId;
  create.version = id.releaseNumber;
  if (!writeEvent()) {
    std::fprintf(stderr, "%s: UHID_CREATE2 failed: %s\n", id.serialNumber.c_str(),
                 std::strerror(errno));
    unplug();
    return false;
  }
  return true;
}

void UhidDevice::unplug() {
  if (!plugged()) return;
  outgoing_ = {};
  outgoing_.type = UHID_DESTROY;
  writeEvent();
  ::close(fd_);
  fd_ = -1;
  opened_ = false;
  // Unplugged means unpowered: the receiver forgets its message rates.
  device_.powerCycle();
}

bool UhidDevice::handleEvent() {
  const ssize_t size = ::read(fd_, &incoming_, sizeof incoming_);
  if (size < 0) return errno == EINTR || errno == EAGAIN;
  if (size == 0) return false;
  switch (incoming_.type) {
    case UHID_OPEN:
      opened_ = true;
      if (openLog_ != nullptr) openLog_->record(device_.identity.serialNumber);
      break;
    case UHID_CLOSE:
      opened_ = false;
      break;
    case UHID_GET_REPORT:
      answerGetReport();
      break;
    case UHID_SET_REPORT:
      answerSetReport();
      break;
    default:  // start, stop and output reports need no answer
      break;
  }
  return true;
}

// The kernel hands the reply on as the report with its ID byte first, as a
// USB device's Get Report comes back to hidraw, so the block goes whole.
void UhidDevice::answerGetReport() {
  const uhid_get_report_req request = incoming_.u.get_report;
  outgoing_ = {};
  outgoing_.type = UHID_GET_REPORT_REPLY;
  uhid_get_report_reply_req& reply = outgoing_.u.get_report_reply;
  reply.id = request.id;
  if (request.rtype != UHID_FEATURE_REPORT || request.rnum != 0 || device_.faults.failFeature) {
    reply.err = EIO;
  } else {
    const std::vector<std::uint8_t> block = device_.settingsBlock();
    const std::size_t offset = fault_ == Fault::ExtraReportId ? kReportIdSize : 0;
    const std::size_t size = std::min(block.size(), UHID_DATA_MAX - offset);
    std::copy_n(block.begin(), size, reply.data + offset);
    reply.size = static_cast<__u16>(size + offset);
  }
  writeEvent();
}

// Set Report data starts with the report ID byte, as the host wrote it.
void UhidDevice::answerSetReport() {
  const uhid_set_report_req& request = incoming_.u.set_report;
  const std::size_t size = std::min<std::size_t>(request.size, UHID_DATA_MAX);
  log_.record(device_.identity.serialNumber, {request.data, size});
  const bool accepted =
      request.rtype == UHID_FEATURE_REPORT && request.rnum == 0 && !device_.faults.failFeature;
  if (accepted) {
    featureReport_.assign(request.data, request.data + size);
    device_.applyFeatureReport(featureReport_);
  }
  const __u32 id = request.id;
  outgoing_ = {};
  outgoing_.type = UHID_SET_REPORT_REPLY;
  outgoing_.u.set_report_reply.id = id;
  outgoing_.u.set_report_reply.err = accepted ? 0 : EIO;
  writeEvent();
}

void UhidDevice::stream(std::int64_t milliseconds, const platform::UtcDateTime& utc) {
  const std::size_t length = device_.identity.inputReportLength;
  if (length <= kReportIdSize) return;
  // The receiver runs on while unplugged or closed; its reports are dropped.
  device_.advanceTo(milliseconds, utc);
  for (;;) {
    const std::size_t taken = device_.takeInputReports(reports_.data(), reports_.size());
    if (taken == 0) return;
    if (!plugged() || !opened_) continue;
    for (std::size_t at = 0; at + length <= taken; at += length) {
      sendInputReport(reports_.data() + at);
    }
  }
}

// An unnumbered input report goes on the wire without its ID byte.
void UhidDevice::sendInputReport(const std::uint8_t* report) {
  const std::size_t skipped = fault_ == Fault::ExtraReportId ? 0 : kReportIdSize;
  const std::size_t size =
      std::min<std::size_t>(device_.identity.inputReportLength - skipped, UHID_DATA_MAX);
  outgoing_.type = UHID_INPUT2;
  outgoing_.u.input2.size = static_cast<__u16>(size);
  std::memcpy(outgoing_.u.input2.data, report + skipped, size);
  writeEvent();
}

bool UhidDevice::writeEvent() {
  return ::write(fd_, &outgoing_, sizeof outgoing_) == static_cast<ssize_t>(sizeof outgoing_);
}

}  // namespace gpsdo::sim::uhid
