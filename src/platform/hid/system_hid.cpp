// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/system_hid.h"

#include <utility>

#include "platform/hid/hid_change_monitor.h"
#include "platform/hid/hid_enumeration_cache.h"
#include "platform/hid/hidapi_backend.h"

namespace gpsdo::platform {

std::unique_ptr<HidBackend> makeSystemHid(HidIdFilter ours) {
  std::optional<std::string> startFailure;
  return makeSystemHid(std::move(ours), startFailure);
}

std::unique_ptr<HidBackend> makeSystemHid(HidIdFilter ours,
                                          std::optional<std::string>& startFailure) {
  auto hidapi = std::make_unique<HidapiBackend>(std::move(ours));
  startFailure = hidapi->startFailure();
  return std::make_unique<HidEnumerationCache>(std::move(hidapi), makeHidChangeMonitor());
}

}  // namespace gpsdo::platform
