// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// Services of the operating system and the window toolkit that the core uses,
// injected so that tests run without a screen, a clock or a browser.

#include <string>

namespace gpsdo::platform {

// "Let the window process pending events": user handlers may run inside.
class EventPump {
 public:
  virtual ~EventPump() = default;
  virtual void processPendingEvents() = 0;
};

// A blocking pause of the window's thread.
class Pauser {
 public:
  virtual ~Pauser() = default;
  virtual void pause(int milliseconds) = 0;
};

// A modal message box with the information icon and an OK button.
class MessageBox {
 public:
  virtual ~MessageBox() = default;
  virtual void showInformation(const std::string& title, const std::string& text) = 0;
};

struct UtcDateTime {
  int year = 0;
  int month = 0;
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
  int millisecond = 0;  // 0 to 1000: 1000 is passed on as it comes
};

// Sets the computer clock; the outcome is not examined by the caller.
class SystemClock {
 public:
  virtual ~SystemClock() = default;
  virtual void setUtc(const UtcDateTime& time) = 0;
};

// Opens a web address in the default browser; the outcome is not examined.
class UrlOpener {
 public:
  virtual ~UrlOpener() = default;
  virtual void open(const std::string& url) = 0;
};

}  // namespace gpsdo::platform
