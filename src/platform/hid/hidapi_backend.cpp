// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/hidapi_backend.h"

#include <hidapi.h>

#include <algorithm>
#include <array>
#include <climits>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/hid/input_records.h"
#include "platform/hid/open_refusal.h"
#include "platform/hid/report_lengths.h"
#include "platform/hid/serial_number.h"
#include "platform/os/stop_signals.h"
#include "platform/text/utf16_buffer.h"
#include "platform/text/utf8_text.h"

namespace gpsdo::platform {
namespace {

// Carries out the backend's calls on hidapi by looking up a number in a map of open devices.
// Listing, opening and asking for the start failure start hidapi on demand; the calls that take a
// handle start nothing and fail, or do nothing, when the number is not in the map. What a device
// needs remembered between calls, its path, whether the filter accepts it and its report layout,
// sits beside the hidapi pointer in the map. Input passes from hidapi through a small adapter to
// the record reader, which shapes it by that layout.
constexpr std::size_t kUtf16UnitSize = 2;
// Every code unit of the buffer could be one character, plus the terminator.
constexpr std::size_t kWideStringCapacity = kHidStringBufferSize / kUtf16UnitSize + 1;

using StringQuery = int (*)(hid_device*, wchar_t*, std::size_t);

// A kind outside the enumeration falls through to null, which getString turns into a failure.
StringQuery stringQueryFor(HidStringKind kind) {
  switch (kind) {
    case HidStringKind::SerialNumber:
      return hid_get_serial_number_string;
    case HidStringKind::Manufacturer:
      return hid_get_manufacturer_string;
    case HidStringKind::Product:
      return hid_get_product_string;
  }
  return nullptr;
}

// Borrows the device pointer and never closes it; readInput builds one on the stack for each call,
// so it cannot outlive the map entry it came from.
class HidapiReportSource final : public ReportSource {
 public:
  explicit HidapiReportSource(hid_device* device) : device_(device) {}

  // A stop signal in hidapi's poll would fail the read and drop the link
  // just before the program closes it in order.
  int read(std::span<std::uint8_t> into, int timeoutMs) override {
    const StopSignalsHeld held;
    return hid_read_timeout(device_, into.data(), into.size(), timeoutMs);
  }

 private:
  hid_device* device_;
};

// Destroying an entry does not close its device, so whoever erases one must call hid_close first.
struct OpenDevice {
  OpenDevice(hid_device* openDevice, std::string devicePath, bool isOurs)
      : device(openDevice), path(std::move(devicePath)), ours(isOurs) {}

  hid_device* device;
  std::string path;
  bool ours;
  // Two flags, because a failed query is remembered too: once asked, a device without a readable
  // layout is not asked again.
  bool layoutQueried = false;
  bool layoutKnown = false;
  ReportLayout layout;
};

// The path is copied into a string, so it must not be null; enumerate skips such entries before
// calling this.
HidDeviceInfo recordOf(const hid_device_info& info, const HidIdFilter& ours) {
  HidDeviceInfo record;
  record.path = info.path;
  record.vendorId = info.vendor_id;
  record.productId = info.product_id;
  record.releaseNumber = info.release_number;
  record.serialNumberKnown =
      serialNumberRead(record.path, info.serial_number, ours(info.vendor_id, info.product_id));
  if (record.serialNumberKnown) writeUtf16Le(info.serial_number, record.serialNumber);
  return record;
}

}  // namespace

struct HidapiBackend::Impl {
  explicit Impl(HidIdFilter filter) : ours(std::move(filter)) {}

  HidIdFilter ours;
  bool initialized = false;
  HidOpenFailure lastOpenFailure;
  HidHandle nextHandle = 0;
  std::unordered_map<HidHandle, OpenDevice> devices;

  bool ensureInitialized() {
    // A failed hid_init leaves the flag false, so the next call tries again.
    if (!initialized) initialized = hid_init() == 0;
    return initialized;
  }

  // The pointer leads into the map and is good only until that entry is erased.
  OpenDevice* find(HidHandle handle) {
    const auto it = devices.find(handle);
    return it == devices.end() ? nullptr : &it->second;
  }

  // Numbers move forward instead of being reused at once, so a handle kept after close does not
  // soon name another device. After the wrap, numbers still open are skipped: with 0 and 1 in use,
  // the next handle is 2.
  HidHandle unusedHandle() {
    while (devices.contains(nextHandle)) advanceHandle();
    const HidHandle handle = nextHandle;
    advanceHandle();
    return handle;
  }

  // Wraps to 0 before the signed increment could overflow, which also keeps handles from going
  // negative.
  void advanceHandle() { nextHandle = nextHandle == INT_MAX ? 0 : nextHandle + 1; }

  bool isOurs(hid_device* device) const {
    // The record belongs to the open device and is not freed here.
    const hid_device_info* const info = hid_get_device_info(device);
    return info != nullptr && ours(info->vendor_id, info->product_id);
  }

  // Asked once per handle: the input reader needs it on every read.
  const ReportLayout* layoutOf(OpenDevice& open) {
    if (!open.layoutQueried) {
      open.layoutKnown = readReportLayout(open.path, open.layout);
      open.layoutQueried = true;
    }
    return open.layoutKnown ? &open.layout : nullptr;
  }
};

HidapiBackend::HidapiBackend(HidIdFilter ours) : impl_(std::make_unique<Impl>(std::move(ours))) {}

std::optional<std::string> HidapiBackend::startFailure() {
  if (impl_->ensureInitialized()) return std::nullopt;
  const wchar_t* const text = hid_error(nullptr);
  return text == nullptr ? std::string("hid_init failed") : toUtf8(text);
}

HidapiBackend::~HidapiBackend() {
  // Devices are closed before hid_exit, which takes down the library they depend on.
  for (auto& [handle, open] : impl_->devices) hid_close(open.device);
  if (impl_->initialized) hid_exit();
}

std::vector<HidDeviceInfo> HidapiBackend::enumerate() {
  std::vector<HidDeviceInfo> records;
  if (!impl_->ensureInitialized()) return records;
  // Zero for vendor and product matches every device; the filter does not shorten the list, it
  // only affects how serial numbers are judged.
  hid_device_info* const first = hid_enumerate(0, 0);
  for (const hid_device_info* info = first; info != nullptr; info = info->next) {
    if (info->path != nullptr) records.push_back(recordOf(*info, impl_->ours));
  }
  hid_free_enumeration(first);
  // hidapi lists an interface once per top-level collection.
  const auto byPath = [](const HidDeviceInfo& a, const HidDeviceInfo& b) {
    return a.path < b.path;
  };
  const auto samePath = [](const HidDeviceInfo& a, const HidDeviceInfo& b) {
    return a.path == b.path;
  };
  // std::unique drops only neighbours, hence the sort; its stability keeps hidapi's first record
  // of each path. Paths b, a, b become a, b, b and then a, b.
  std::stable_sort(records.begin(), records.end(), byPath);
  records.erase(std::unique(records.begin(), records.end(), samePath), records.end());
  return records;
}

HidHandle HidapiBackend::open(const std::string& path, HidOpenMode /*mode*/) {
  // The overlapped handle of Windows is simply a second handle here.
  if (!impl_->ensureInitialized()) {
    impl_->lastOpenFailure = {false, "hid_init failed"};
    return kInvalidHidHandle;
  }
  hid_device* const device = hid_open_path(path.c_str());
  if (device == nullptr) {
    // Fetched right after the failed open, since hidapi keeps only its latest error.
    const wchar_t* const text = hid_error(nullptr);
    impl_->lastOpenFailure = {openRefusedForPermission(path),
                              text == nullptr ? std::string() : toUtf8(text)};
    return kInvalidHidHandle;
  }
  const HidHandle handle = impl_->unusedHandle();
  // The filter is consulted once, at opening, and the answer stored for later serial number
  // queries.
  impl_->devices.emplace(handle, OpenDevice(device, path, impl_->isOurs(device)));
  return handle;
}

HidOpenFailure HidapiBackend::lastOpenFailure() const {
  return impl_->lastOpenFailure;
}

void HidapiBackend::close(HidHandle handle) {
  const auto it = impl_->devices.find(handle);
  // An unknown handle is ignored, so a repeated close does nothing while the number has not been
  // given out again.
  if (it == impl_->devices.end()) return;
  hid_close(it->second.device);
  impl_->devices.erase(it);
}

bool HidapiBackend::getString(HidHandle handle, HidStringKind kind,
                              std::span<std::uint8_t> buffer) {
  OpenDevice* const open = impl_->find(handle);
  const StringQuery query = stringQueryFor(kind);
  if (open == nullptr || query == nullptr) return false;
  std::array<wchar_t, kWideStringCapacity> text{};
  if (query(open->device, text.data(), text.size()) < 0) return false;
  // Guarantees an end for the string_view below, which measures the text by its terminator, even
  // if the query filled the whole array.
  text.back() = L'\0';
  // The serial number is hidapi's copy from the listing, empty where that failed.
  if (kind == HidStringKind::SerialNumber &&
      !serialNumberRead(open->path, text.data(), open->ours)) {
    return false;
  }
  writeUtf16Le(std::wstring_view(text.data()), buffer);
  return true;
}

bool HidapiBackend::getReportLengths(HidHandle handle, HidReportLengths& lengths) {
  OpenDevice* const open = impl_->find(handle);
  const ReportLayout* const layout = open == nullptr ? nullptr : impl_->layoutOf(*open);
  if (layout == nullptr) return false;
  lengths = layout->lengths;
  return true;
}

// Byte 0 is the report ID in both directions. Windows sends and returns it
// as part of the report; hidraw and macOS take it apart for unnumbered
// reports and put it back, so the layout is the same everywhere.
bool HidapiBackend::setFeature(HidHandle handle, std::span<const std::uint8_t> report) {
  OpenDevice* const open = impl_->find(handle);
  if (open == nullptr || report.empty()) return false;
  // Any count that is not negative passes as success; the number of bytes is not handed on.
  return hid_send_feature_report(open->device, report.data(), report.size()) >= 0;
}

bool HidapiBackend::getFeature(HidHandle handle, std::span<std::uint8_t> report) {
  OpenDevice* const open = impl_->find(handle);
  if (open == nullptr || report.empty()) return false;
  return hid_get_feature_report(open->device, report.data(), report.size()) >= 0;
}

bool HidapiBackend::readInput(HidHandle handle, std::span<std::uint8_t> buffer,
                              std::size_t& bytesRead) {
  bytesRead = 0;
  OpenDevice* const open = impl_->find(handle);
  if (open == nullptr) return false;
  // A null layout is allowed: the shape then takes one report as it came, without padding.
  const InputRecordShape shape = inputRecordShape(impl_->layoutOf(*open), buffer.size());
  HidapiReportSource source(open->device);
  return readInputRecords(source, shape, buffer, bytesRead);
}

}  // namespace gpsdo::platform
