// SPDX-License-Identifier: BSD-3-Clause
#include "sim/simulated_backend.h"

#include <algorithm>
#include <deque>
#include <map>

#include "sim/hid_string.h"
#include "sim/utc_time.h"

namespace gpsdo::sim {
namespace {

// Without a UTC source the receiver's clock starts here and runs with the
// simulated time.
constexpr platform::UtcDateTime kDefaultStartUtc{2024, 3, 5, 14, 7, 9, 0};

// A simulated device with its connection state. Unplugging only clears plugged, so the device
// object and references to it remain. Plugging in again raises generation, which keeps handles
// from before the unplugging dead.
struct Slot {
  SimulatedDevice device;
  bool plugged = true;
  int generation = 0;  // counts plug-ins: a handle belongs to one of them
};

// Holds the generation the slot had when it was opened, for live to compare. The pointer stays
// valid because slots are only appended to a deque, which does not move its elements.
struct OpenHandle {
  Slot* slot;
  int generation;
};

// What the system says on a refused or failed open.
const platform::HidOpenFailure kDenied{true, "Permission denied"};
// Also the answer for a path that is unknown or belongs to an unplugged device.
const platform::HidOpenFailure kFailed{false, "No such device"};

// Faults thin the record out but do not remove it: with failAttributes the ids keep their default
// values, and the path is filled in regardless.
platform::HidDeviceInfo recordOf(const SimulatedDevice& device) {
  const DeviceIdentity& id = device.identity;
  platform::HidDeviceInfo info;
  info.path = id.path;
  if (!device.faults.failAttributes) {
    info.vendorId = id.vendorId;
    info.productId = id.productId;
    info.releaseNumber = id.releaseNumber;
  }
  info.serialNumberKnown = !device.faults.failStrings && !device.faults.failSerialNumber;
  if (info.serialNumberKnown) writeHidString(id.serialNumber, info.serialNumber);
  return info;
}

}  // namespace

// The state shared by the backend's methods. A handle stays in handles until close, even when its
// device has been unplugged, so being in the map does not mean being usable; live decides that.
struct SimulatedBackend::Impl {
  std::deque<Slot> slots;  // stable references, in the order added
  std::map<platform::HidHandle, OpenHandle> handles;
  platform::HidHandle nextHandle = 1;
  std::int64_t manualTime = 0;
  std::function<std::int64_t()> timeSource;
  std::function<platform::UtcDateTime()> utcSource;
  std::vector<HidRequest> requests;
  bool recording = true;
  platform::HidOpenFailure lastOpenFailure;

  // Once a time source is set, manualTime no longer counts and advance has no effect on this
  // value.
  std::int64_t now() const { return timeSource ? timeSource() : manualTime; }

  platform::UtcDateTime utcNow() const {
    if (utcSource) {
      return utcSource();
    }
    // Added as milliseconds, so that carries into minutes, days and months are left to the
    // conversion.
    return fromUnixMilliseconds(toUnixMilliseconds(kDefaultStartUtc) + now());
  }

  // Takes the first match in the order added. When two devices share a serial number, asking for
  // the plugged state as well lets unplug reach the second once the first is out.
  Slot* findSlot(const std::string& serial, bool plugged) {
    for (Slot& slot : slots) {
      if (slot.device.identity.serialNumber == serial && slot.plugged == plugged) {
        return &slot;
      }
    }
    return nullptr;
  }

  // The device behind a handle, while the device it was opened on is still there.
  SimulatedDevice* live(platform::HidHandle handle) {
    const auto found = handles.find(handle);
    if (found == handles.end()) {
      return nullptr;
    }
    const OpenHandle& open = found->second;
    // A handle opened at generation 0 is dead while the device is unplugged, and stays dead after
    // plug has made the generation 1.
    return open.slot->plugged && open.slot->generation == open.generation ? &open.slot->device
                                                                          : nullptr;
  }

  // Handles of an earlier generation are left out, so one that was never closed does not stop the
  // first open after plugging in from starting the stream.
  int openCount(const Slot& slot) const {
    return static_cast<int>(std::count_if(handles.begin(), handles.end(), [&](const auto& entry) {
      return entry.second.slot == &slot && entry.second.generation == slot.generation;
    }));
  }

  // The path is looked up through the handle, so open must record after it has stored its entry
  // and close before it erases it. Handles of unplugged devices still give their path.
  void record(HidRequest::Kind kind, platform::HidHandle handle,
              std::span<const std::uint8_t> bytes = {}) {
    if (!recording) {
      return;
    }
    HidRequest request{kind, {}, handle, {bytes.begin(), bytes.end()}};
    const auto found = handles.find(handle);
    if (found != handles.end()) {
      request.path = found->second.slot->device.identity.path;
    }
    requests.push_back(std::move(request));
  }
};

SimulatedBackend::SimulatedBackend() : impl_(std::make_unique<Impl>()) {}
SimulatedBackend::~SimulatedBackend() = default;

SimulatedDevice& SimulatedBackend::addDevice(DeviceIdentity identity) {
  if (identity.path.empty()) {
    // Uses the count before insertion, so the first device gets sim:0. Slots are never removed, so
    // the generated numbers do not repeat.
    identity.path = "sim:" + std::to_string(impl_->slots.size());
  }
  return impl_->slots.emplace_back(Slot{SimulatedDevice(std::move(identity))}).device;
}

// Finds unplugged devices too, so they can be changed while they are out.
SimulatedDevice* SimulatedBackend::device(const std::string& serialNumber) {
  for (Slot& slot : impl_->slots) {
    if (slot.device.identity.serialNumber == serialNumber) {
      return &slot.device;
    }
  }
  return nullptr;
}

// Open handles are left in place: requests on them fail from now on, but they still count as open
// until closed.
void SimulatedBackend::unplug(const std::string& serialNumber) {
  if (Slot* slot = impl_->findSlot(serialNumber, true)) {
    slot->plugged = false;
  }
}

// Does nothing unless a device with this serial number is unplugged, so a second call does not
// power-cycle it again.
void SimulatedBackend::plug(const std::string& serialNumber) {
  if (Slot* slot = impl_->findSlot(serialNumber, false)) {
    slot->plugged = true;
    ++slot->generation;
    slot->device.powerCycle();
  }
}

bool SimulatedBackend::plugged(const std::string& serialNumber) const {
  return std::any_of(impl_->slots.begin(), impl_->slots.end(), [&](const Slot& slot) {
    return slot.plugged && slot.device.identity.serialNumber == serialNumber;
  });
}

void SimulatedBackend::advance(std::int64_t milliseconds) {
  impl_->manualTime += milliseconds;
}

void SimulatedBackend::setTimeSource(std::function<std::int64_t()> milliseconds) {
  impl_->timeSource = std::move(milliseconds);
}

void SimulatedBackend::setUtcSource(std::function<platform::UtcDateTime()> utc) {
  impl_->utcSource = std::move(utc);
}

// A reference to the growing list itself: later requests appear in it and may move its elements.
const std::vector<HidRequest>& SimulatedBackend::requests() const {
  return impl_->requests;
}

void SimulatedBackend::clearRequests() {
  impl_->requests.clear();
}

void SimulatedBackend::setRecording(bool on) {
  impl_->recording = on;
}

// Includes reports that were refused, because setFeature records before it checks. With recording
// off, nothing is added.
std::vector<std::vector<std::uint8_t>> SimulatedBackend::featureReportsSent() const {
  std::vector<std::vector<std::uint8_t>> reports;
  for (const HidRequest& request : impl_->requests) {
    if (request.kind == HidRequest::Kind::SetFeature) {
      reports.push_back(request.bytes);
    }
  }
  return reports;
}

// Counts handles whose device has been unplugged as well, so a missing close shows up here.
int SimulatedBackend::openHandleCount() const {
  return static_cast<int>(impl_->handles.size());
}

std::vector<platform::HidDeviceInfo> SimulatedBackend::enumerate() {
  impl_->record(HidRequest::Kind::List, platform::kInvalidHidHandle);
  std::vector<platform::HidDeviceInfo> records;
  records.reserve(impl_->slots.size());
  for (const Slot& slot : impl_->slots) {
    if (slot.plugged) records.push_back(recordOf(slot.device));
  }
  return records;
}

platform::HidHandle SimulatedBackend::open(const std::string& path, platform::HidOpenMode) {
  platform::HidHandle handle = platform::kInvalidHidHandle;
  // Set before the search and left in place on success, so the value tells something only when
  // open returned an invalid handle.
  impl_->lastOpenFailure = kFailed;
  for (Slot& slot : impl_->slots) {
    if (slot.plugged && slot.device.identity.path == path) {
      if (slot.device.faults.denyOpen) {
        impl_->lastOpenFailure = kDenied;
      } else if (!slot.device.faults.failOpen) {
        // Counted before the new handle is stored: only the first handle starts the stream, and
        // later ones share it without restarting it.
        if (impl_->openCount(slot) == 0) {
          slot.device.startStream(impl_->now());
        }
        handle = impl_->nextHandle++;
        impl_->handles[handle] = OpenHandle{&slot, slot.generation};
      }
      break;
    }
  }
  impl_->record(HidRequest::Kind::Open, handle);
  // A failed open has no entry in handles from which record could take the path, so it is filled
  // in here. The recording check matters because otherwise no request was added and back() could
  // hit an empty list.
  if (impl_->recording && handle == platform::kInvalidHidHandle) {
    impl_->requests.back().path = path;
  }
  return handle;
}

platform::HidOpenFailure SimulatedBackend::lastOpenFailure() const {
  return impl_->lastOpenFailure;
}

// Works for handles of unplugged devices too; an unknown handle is recorded and erases nothing.
void SimulatedBackend::close(platform::HidHandle handle) {
  impl_->record(HidRequest::Kind::Close, handle);
  impl_->handles.erase(handle);
}

bool SimulatedBackend::getString(platform::HidHandle handle, platform::HidStringKind kind,
                                 std::span<std::uint8_t> buffer) {
  impl_->record(HidRequest::Kind::GetString, handle);
  SimulatedDevice* device = impl_->live(handle);
  // failStrings refuses all three strings, failSerialNumber below only the serial number.
  if (device == nullptr || device->faults.failStrings) {
    return false;
  }
  const DeviceIdentity& id = device->identity;
  switch (kind) {
    case platform::HidStringKind::SerialNumber:
      if (device->faults.failSerialNumber) {
        return false;
      }
      writeHidString(id.serialNumber, buffer);
      return true;
    case platform::HidStringKind::Manufacturer:
      writeHidString(id.manufacturer, buffer);
      return true;
    case platform::HidStringKind::Product:
      writeHidString(id.product, buffer);
      return true;
  }
  return false;
}

bool SimulatedBackend::getReportLengths(platform::HidHandle handle,
                                        platform::HidReportLengths& lengths) {
  impl_->record(HidRequest::Kind::GetReportLengths, handle);
  SimulatedDevice* device = impl_->live(handle);
  if (device == nullptr || device->faults.failCapabilities) {
    return false;
  }
  lengths.input = device->identity.inputReportLength;
  lengths.feature = device->identity.featureReportLength;
  return true;
}

bool SimulatedBackend::setFeature(platform::HidHandle handle,
                                  std::span<const std::uint8_t> report) {
  // Recorded before the checks, so the list shows what was asked for even when the request fails.
  impl_->record(HidRequest::Kind::SetFeature, handle, report);
  SimulatedDevice* device = impl_->live(handle);
  // The HID driver refuses a report of another length than the device's.
  if (device == nullptr || device->faults.failFeature ||
      report.size() != device->identity.featureReportLength) {
    return false;
  }
  device->applyFeatureReport({report.begin(), report.end()});
  return true;
}

bool SimulatedBackend::getFeature(platform::HidHandle handle, std::span<std::uint8_t> report) {
  impl_->record(HidRequest::Kind::GetFeature, handle);
  SimulatedDevice* device = impl_->live(handle);
  if (device == nullptr || device->faults.failFeature ||
      report.size() != device->identity.featureReportLength) {
    return false;
  }
  const std::vector<std::uint8_t> block = device->settingsBlock();
  // settingsBlock returns exactly featureReportLength bytes, and the check above made report the
  // same size, so the copy fills it without overrunning.
  std::copy(block.begin(), block.end(), report.begin());
  return true;
}

bool SimulatedBackend::readInput(platform::HidHandle handle, std::span<std::uint8_t> buffer,
                                 std::size_t& bytesRead) {
  impl_->record(HidRequest::Kind::ReadInput, handle);
  // Cleared before the checks, so a failed read does not leave an old count with the caller.
  bytesRead = 0;
  SimulatedDevice* device = impl_->live(handle);
  if (device == nullptr || device->faults.failRead) {
    return false;
  }
  // The time of day costs a calendar conversion; only an epoch needs it.
  const std::int64_t now = impl_->now();
  // Time is read once, so the check and the advance see the same moment. Simulated data is brought
  // up to date only here, when someone reads.
  if (device->epochDue(now)) device->advanceTo(now, impl_->utcNow());
  // The call succeeds whatever the count, so zero bytes means nothing was delivered, not that the
  // read failed.
  bytesRead = device->takeInputReports(buffer.data(), buffer.size());
  return true;
}

}  // namespace gpsdo::sim
