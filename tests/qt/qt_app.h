#pragma once
// One QApplication for the whole test program, on the offscreen platform
// unless the environment names another.

#include <QApplication>

namespace gpsdo::qt::testing {

inline QApplication& qtApp() {
  static int argc = 1;
  static char name[] = "qt_tests";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  return app;
}

}  // namespace gpsdo::qt::testing
