// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/hid_enumeration_cache.h"

#include <utility>

namespace gpsdo::platform {

// The base forwards to what inner points at, which the cache then owns.
HidEnumerationCache::HidEnumerationCache(std::unique_ptr<HidBackend> inner,
                                         std::unique_ptr<HidChangeMonitor> monitor)
    : ForwardingHid(*inner), inner_(std::move(inner)), monitor_(std::move(monitor)) {}

// The monitor is asked every time, so that what it saw is never left for later.
std::vector<HidDeviceInfo> HidEnumerationCache::enumerate() {
  if (monitor_->mayHaveChanged() || !last_) last_ = inner_->enumerate();
  return *last_;
}

}  // namespace gpsdo::platform
