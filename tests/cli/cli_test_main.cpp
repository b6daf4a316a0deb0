// SPDX-License-Identifier: BSD-3-Clause
// One QCoreApplication around all tests: the parser's help and the sockets want one.

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setApplicationName(QStringLiteral("gpsdo-cli"));
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
