// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Services that do nothing: the demonstration's clock (it never sets the
// computer's time), and the stand-ins of benchmarks, fuzzing and tests.

#include <string>

#include "platform/services.h"

namespace gpsdo::platform {

class NullEventPump final : public EventPump {
 public:
  void processPendingEvents() override {}
};

class NullPauser final : public Pauser {
 public:
  void pause(int) override {}
};

class NullMessageBox final : public MessageBox {
 public:
  void showInformation(const std::string&, const std::string&) override {}
};

class NullSystemClock final : public SystemClock {
 public:
  void setUtc(const UtcDateTime&) override {}
};

class NullUrlOpener final : public UrlOpener {
 public:
  void open(const std::string&) override {}
};

}  // namespace gpsdo::platform
