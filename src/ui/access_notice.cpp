// SPDX-License-Identifier: BSD-3-Clause
#include "ui/access_notice.h"

namespace gpsdo::ui {
namespace {

const char* noticeFor(const device::DeviceLinkState& link) {
  if (link.deviceFound) return nullptr;
  if (link.accessDenied) return kAccessDeniedText;
  if (link.serialNumberUnreadable) return kSerialNumberUnreadableText;
  return kNoDeviceText;
}

}  // namespace

void AccessNotice::update(Label& status, const device::DeviceLinkState& link) {
  const char* notice = noticeFor(link);
  if (notice == shown_) return;
  if (notice) {
    if (!shown_) opaqueBefore_ = status.opaque();
    status.setCaption(notice);
    status.setOpaque(true);
  } else {
    status.setCaption("");
    status.setOpaque(opaqueBefore_);
  }
  shown_ = notice;
  status.setVisible(notice != nullptr || link.lastEnabledState);
}

}  // namespace gpsdo::ui
