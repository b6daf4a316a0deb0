// SPDX-License-Identifier: BSD-3-Clause
#include "platform/system_hid.h"

#include "platform/hid_change_monitor.h"
#include "platform/hid_enumeration_cache.h"
#include "platform/hidapi_backend.h"

namespace gpsdo::platform {

std::unique_ptr<HidBackend> makeSystemHid() {
  return std::make_unique<HidEnumerationCache>(std::make_unique<HidapiBackend>(),
                                               makeHidChangeMonitor());
}

}  // namespace gpsdo::platform
