// SPDX-License-Identifier: BSD-3-Clause
// The test program's entry: one QApplication around all tests, offscreen
// unless the environment names another platform, with the tests' own fonts.

#include <gtest/gtest.h>

#include <QApplication>

#include "tests/qt/test_environment.h"

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  gpsdo::test::pinQtTestEnvironment();
  QApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
