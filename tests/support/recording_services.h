// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Services for tests: an event pump that runs a scripted user action at a
// chosen call, and a clock that records what it was asked to set.

#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "platform/services.h"

namespace gpsdo::testing {

class ScriptedPump : public platform::EventPump {
 public:
  void processPendingEvents() override {
    ++calls_;
    auto it = actions_.find(calls_);
    if (it == actions_.end()) return;
    auto action = std::move(it->second);
    actions_.erase(it);
    action();
  }
  // Runs action at the n-th call from now (1: the next call).
  void runAt(int callsFromNow, std::function<void()> action) {
    actions_[calls_ + callsFromNow] = std::move(action);
  }
  int calls() const { return calls_; }

 private:
  int calls_ = 0;
  std::map<int, std::function<void()>> actions_;
};

struct RecordingClock : platform::SystemClock {
  std::vector<platform::UtcDateTime> settings;
  void setUtc(const platform::UtcDateTime& time) override { settings.push_back(time); }
};

}  // namespace gpsdo::testing
