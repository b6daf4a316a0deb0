// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/hid_enumeration_cache.h"

#include <utility>

namespace gpsdo::platform {

HidEnumerationCache::HidEnumerationCache(std::unique_ptr<HidBackend> inner,
                                         std::unique_ptr<HidChangeMonitor> monitor)
    : inner_(std::move(inner)), monitor_(std::move(monitor)) {}

// The monitor is asked every time, so that what it saw is never left for later.
std::vector<HidDeviceInfo> HidEnumerationCache::enumerate() {
  if (monitor_->mayHaveChanged() || !last_) last_ = inner_->enumerate();
  return *last_;
}

HidHandle HidEnumerationCache::open(const std::string& path, HidOpenMode mode) {
  return inner_->open(path, mode);
}

HidOpenFailure HidEnumerationCache::lastOpenFailure() const {
  return inner_->lastOpenFailure();
}

void HidEnumerationCache::close(HidHandle handle) {
  inner_->close(handle);
}

bool HidEnumerationCache::getString(HidHandle handle, HidStringKind kind,
                                    std::span<std::uint8_t> buffer) {
  return inner_->getString(handle, kind, buffer);
}

bool HidEnumerationCache::getReportLengths(HidHandle handle, HidReportLengths& lengths) {
  return inner_->getReportLengths(handle, lengths);
}

bool HidEnumerationCache::setFeature(HidHandle handle, std::span<const std::uint8_t> report) {
  return inner_->setFeature(handle, report);
}

bool HidEnumerationCache::getFeature(HidHandle handle, std::span<std::uint8_t> report) {
  return inner_->getFeature(handle, report);
}

bool HidEnumerationCache::readInput(HidHandle handle, std::span<std::uint8_t> buffer,
                                    std::size_t& bytesRead) {
  return inner_->readInput(handle, buffer, bytesRead);
}

}  // namespace gpsdo::platform
