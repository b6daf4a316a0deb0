// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The platform services of the window on Qt.

#include <QWidget>
#include <string>

#include "platform/services.h"
#include "ui/model/display_format.h"

namespace gpsdo::qt {

class QtEventPump : public platform::EventPump {
 public:
  void processPendingEvents() override;
};

class QtMessageBox : public platform::MessageBox {
 public:
  void setParent(QWidget* parent) { parent_ = parent; }
  void showInformation(const std::string& title, const std::string& text) override;

 private:
  QWidget* parent_ = nullptr;
};

// Opens only well-formed http and https addresses, and never through a shell.
class QtUrlOpener : public platform::UrlOpener {
 public:
  void open(const std::string& url) override;
};

// The decimal separator of the user's regional settings: '.' or ','.
ui::NumberLocale systemNumberLocale();

// Whether the opener would hand the address to the browser.
bool isOpenableWebAddress(const std::string& url);

}  // namespace gpsdo::qt
