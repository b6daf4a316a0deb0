// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window's platform services without a window: no events to process, no
// browser, a clock that is never set, pauses on the runtime's time, and a
// message box that keeps its message for the command to report.

#include <optional>
#include <string>

#include "cli/runtime.h"
#include "platform/null_services.h"
#include "platform/services.h"

namespace gpsdo::cli {

class RuntimePauser final : public platform::Pauser {
 public:
  explicit RuntimePauser(const Runtime& runtime) : runtime_(runtime) {}
  void pause(int milliseconds) override { runtime_.sleepMs(milliseconds); }

 private:
  const Runtime& runtime_;
};

class KeptMessage final : public platform::MessageBox {
 public:
  void showInformation(const std::string& title, const std::string& text) override;
  // "Title: text" of the last message, on one line.
  const std::optional<std::string>& message() const { return message_; }

 private:
  std::optional<std::string> message_;
};

struct HeadlessServices {
  explicit HeadlessServices(const Runtime& runtime) : pauser(runtime) {}
  platform::NullEventPump pump;
  RuntimePauser pauser;
  KeptMessage messageBox;
  platform::NullSystemClock clock;  // the command line never sets the computer's clock
  platform::NullUrlOpener urlOpener;
};

}  // namespace gpsdo::cli
