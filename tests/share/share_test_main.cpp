// SPDX-License-Identifier: BSD-3-Clause
// The test program's entry: one QCoreApplication for the socket tests.

#include <gtest/gtest.h>

#include <QCoreApplication>

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
