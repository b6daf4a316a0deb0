// SPDX-License-Identifier: BSD-3-Clause
// The floor for the streaming measurement: a window of the same size that
// runs the same 10 ms precise timer and does nothing on it (another interval
// in ms as its argument: 100 for the searching measurement).

#include <QApplication>
#include <QString>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.setFixedSize(500, 600);
  window.show();
  QTimer timer;
  timer.setTimerType(Qt::PreciseTimer);
  timer.setInterval(argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 10);
  QObject::connect(&timer, &QTimer::timeout, &window, [] {});
  timer.start();
  return QApplication::exec();
}
