// SPDX-License-Identifier: BSD-3-Clause
#include "platform/hid/hidraw_node_monitor_linux.h"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <string_view>

namespace gpsdo::platform {
namespace {

constexpr std::string_view kNodePrefix = "hidraw";
constexpr std::uint32_t kNodeEvents =
    IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_FROM | IN_MOVED_TO;
// The watch itself is gone (the directory removed or unmounted).
constexpr std::uint32_t kWatchGone = IN_IGNORED | IN_DELETE_SELF | IN_MOVE_SELF | IN_UNMOUNT;

// Room for many events at once; each holds a name of at most NAME_MAX bytes.
constexpr std::size_t kEventBufferSize = 16 * (sizeof(inotify_event) + NAME_MAX + 1);

bool isHidrawNode(const inotify_event& event) {
  if (event.len == 0) return false;
  return std::string_view(event.name).starts_with(kNodePrefix);
}

}  // namespace

HidrawNodeMonitor::HidrawNodeMonitor(const std::string& directory) {
  descriptor_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (descriptor_ < 0) return;
  if (::inotify_add_watch(descriptor_, directory.c_str(),
                          kNodeEvents | IN_DELETE_SELF | IN_MOVE_SELF | IN_ONLYDIR) < 0) {
    stopWatching();
  }
}

HidrawNodeMonitor::~HidrawNodeMonitor() {
  stopWatching();
}

void HidrawNodeMonitor::stopWatching() {
  if (descriptor_ >= 0) ::close(descriptor_);
  descriptor_ = -1;
}

// Drained before the caller enumerates: what happens during the enumeration
// is seen by the next call.
bool HidrawNodeMonitor::mayHaveChanged() {
  const bool changed = takeEvents();
  if (firstCall_) {
    firstCall_ = false;
    return true;
  }
  return changed || !watching();
}

bool HidrawNodeMonitor::takeEvents() {
  alignas(inotify_event) std::array<char, kEventBufferSize> buffer;
  bool changed = false;
  while (watching()) {
    const ssize_t length = ::read(descriptor_, buffer.data(), buffer.size());
    if (length <= 0) break;  // EAGAIN: nothing more queued
    for (std::size_t at = 0; at < static_cast<std::size_t>(length);) {
      // The kernel pads each name so that the next event is aligned.
      const auto& event = *reinterpret_cast<const inotify_event*>(buffer.data() + at);
      if (event.mask & IN_Q_OVERFLOW) changed = true;
      if ((event.mask & kNodeEvents) && isHidrawNode(event)) changed = true;
      if (event.mask & kWatchGone) {
        stopWatching();
        return true;
      }
      at += sizeof(inotify_event) + event.len;
    }
  }
  return changed;
}

std::unique_ptr<HidChangeMonitor> makeHidChangeMonitor() {
  return std::make_unique<HidrawNodeMonitor>();
}

}  // namespace gpsdo::platform
