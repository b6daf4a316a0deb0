// SPDX-License-Identifier: BSD-3-Clause
#include "qt/qt_services.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QLocale>
#include <QMessageBox>
#include <QUrl>

namespace gpsdo::qt {

void QtEventPump::processPendingEvents() {
  QCoreApplication::processEvents();
}

void QtMessageBox::showInformation(const std::string& title, const std::string& text) {
  QMessageBox box(
      QMessageBox::Information, QString::fromStdString(title),
      QString::fromStdString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")),
      QMessageBox::Ok, parent_);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

bool isOpenableWebAddress(const std::string& url) {
  const QUrl address(QString::fromStdString(url), QUrl::StrictMode);
  const QString scheme = address.scheme();
  return address.isValid() && !address.host().isEmpty() &&
         (scheme == QStringLiteral("http") || scheme == QStringLiteral("https"));
}

void QtUrlOpener::open(const std::string& url) {
  if (isOpenableWebAddress(url)) {
    QDesktopServices::openUrl(QUrl(QString::fromStdString(url), QUrl::StrictMode));
  }
}

ui::NumberLocale systemNumberLocale() {
  const QByteArray point = QLocale::system().decimalPoint().toUtf8();
  const char first = point.isEmpty() ? '.' : point.at(0);
  return {first == ',' ? ',' : '.'};
}

}  // namespace gpsdo::qt
