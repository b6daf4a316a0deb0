// SPDX-License-Identifier: BSD-3-Clause
#include "ui/access_notice.h"

namespace gpsdo::ui {

void AccessNotice::update(Label& status, const device::DeviceLinkState& link) {
  const bool denied = link.accessDenied && !link.deviceFound;
  if (denied == shown_) return;
  shown_ = denied;
  if (denied) {
    opaqueBefore_ = status.opaque();
    status.setCaption(kAccessDeniedText);
    status.setOpaque(true);
  } else {
    status.setCaption("");
    status.setOpaque(opaqueBefore_);
  }
  status.setVisible(denied || link.lastEnabledState);
}

}  // namespace gpsdo::ui
