// SPDX-License-Identifier: BSD-3-Clause
// End to end under a real X server: the program on a simulated device saves a
// picture of its window with the satellite bars drawn.

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/golden/recorded_devices.h"
#include "tests/qt/test_environment.h"
#include "tests/support/window_picture.h"

namespace {

using namespace gpsdo::test;

constexpr int kTimeoutMs = 60000;

// Runs the program under xvfb-run with these options and --screenshot; the
// saved picture, or a null image after a failure that is reported.
QImage screenshotOf(const QStringList& options) {
  QTemporaryDir dir;
  EXPECT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("window.png"));

  QProcess program;
  pinQtTestEnvironment();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("QT_QPA_PLATFORM"));
  // Used when the program is built with LeakSanitizer; ignored otherwise.
  environment.insert(QStringLiteral("LSAN_OPTIONS"),
                     QStringLiteral("suppressions=" GPSDO_LSAN_SUPPRESSIONS));
  program.setProcessEnvironment(environment);
  program.setProcessChannelMode(QProcess::ForwardedChannels);
  program.start(QStandardPaths::findExecutable(QStringLiteral("xvfb-run")),
                QStringList{QStringLiteral("-a"), QStringLiteral("-s"),
                            QStringLiteral("-screen 0 1024x768x24 -dpi 96"),
                            QStringLiteral(GPSDO_CONFIG_PROGRAM)} +
                    options + QStringList{QStringLiteral("--screenshot"), file});
  EXPECT_TRUE(program.waitForStarted());
  if (!program.waitForFinished(kTimeoutMs)) {
    program.kill();
    program.waitForFinished();
    ADD_FAILURE() << "no screenshot within " << kTimeoutMs << " ms";
    return {};
  }
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
  return QImage(file);
}

class ScreenshotGui : public ::testing::Test {
 protected:
  void SetUp() override {
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty() ||
        QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) {
      GTEST_SKIP() << "Xvfb is not installed";
    }
  }

  static void expectWindowWithChart(const QImage& image) {
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.size(), kWindowSize);
    // Several bars of at least a few pixels each.
    EXPECT_GT(countPixels(image, kChartArea, kBarColour), 300);
    // The window around the chart is drawn too, not a blank picture.
    EXPECT_GT(countPixels(image, image.rect(), image.pixelColor(0, 0)), 0);
    EXPECT_LT(countPixels(image, image.rect(), image.pixelColor(0, 0)), 500 * 600 * 9 / 10);
  }
};

TEST_F(ScreenshotGui, TheSimulatedRunSavesTheWindowWithItsChart) {
  expectWindowWithChart(screenshotOf({QStringLiteral("--simulate")}));
}

// A recorded trace drives the window as the device did.
TEST_F(ScreenshotGui, AReplayedTraceShowsTheWindowWithItsChart) {
  if (!gpsdo::golden::builtForRecordedDevices()) {
    GTEST_SKIP() << "built for other USB IDs than the golden traces were recorded with";
  }
  expectWindowWithChart(screenshotOf(
      {QStringLiteral("--replay"), QStringLiteral(GPSDO_GOLDEN_DIR "/sim-dual.trace")}));
}

}  // namespace
