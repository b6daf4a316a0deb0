// SPDX-License-Identifier: BSD-3-Clause
// The floor for gpsdo-cli's searching measurement: a Qt program without a
// window that runs a 100 ms timer and does nothing on it.

#include <QCoreApplication>
#include <QTimer>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTimer timer;
  timer.setInterval(100);
  QObject::connect(&timer, &QTimer::timeout, &app, [] {});
  timer.start();
  return QCoreApplication::exec();
}
