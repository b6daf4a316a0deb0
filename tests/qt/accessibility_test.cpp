// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QTest>
#include <memory>
#include <string>
#include <vector>

#include "qt/window_widget.h"
#include "tests/qt/chart_fixture.h"
#include "ui/model/layout.h"

namespace gpsdo::qt {
namespace {

// Checks what a screen reader and a keyboard user get from the window. The fixture binds a new
// WindowWidget to a new model, and text() asks Qt's accessible interface of a named widget for its
// name, value or description. The tests change the model or move the focus and then compare these
// texts, or the order in which click handlers ran. The chart test uses ChartFixture instead, since
// its figures come from satellite payloads.
class AccessibilityTest : public ::testing::Test {
 protected:
  void SetUp() override { window = std::make_unique<WindowWidget>(model); }
  QString text(const char* name, QAccessible::Text which) {
    QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window->widget(name));
    // The placeholder avoids a call through a null pointer and shows up readably when a comparison
    // fails.
    return face == nullptr ? QStringLiteral("<none>") : face->text(which);
  }

  // Declared before the window, so it is destroyed after the window that is bound to it.
  ui::MainWindow model;
  std::unique_ptr<WindowWidget> window;
};

TEST_F(AccessibilityTest, EveryControlHasANameAndTwinCaptionsAreToldApart) {
  for (const ui::ControlSpec& design : ui::controlSpecs()) {
    // A design entry without a widget has nothing to name.
    if (window->widget(design.name) == nullptr) continue;
    EXPECT_FALSE(text(std::string(design.name).c_str(), QAccessible::Name).isEmpty())
        << design.name;
  }
  struct Twins {
    const char* first;
    const char* second;
  };
  // A screen reader speaks the name without the control's surroundings, so each name of a pair has
  // to say which output it belongs to.
  for (const Twins& twins : {Twins{"FindFreq", "FindFreq2"}, Twins{"Out1power", "Out2power"},
                             Twins{"Out1Freq", "Out2Freq"}}) {
    const QString first = text(twins.first, QAccessible::Name);
    const QString second = text(twins.second, QAccessible::Name);
    EXPECT_NE(first, second) << twins.first;
    EXPECT_TRUE(first.contains("OUT1")) << first.toStdString();
    EXPECT_TRUE(second.contains("OUT2")) << second.toStdString();
  }
  EXPECT_EQ(text("Out1Freq", QAccessible::Name), "OUT1 frequency in Hz");
  // Tooltips describe where nothing better is said.
  EXPECT_EQ(text("FLL", QAccessible::Description),
            "FLL enables better ADEV but lowers absolute precision");
}

TEST_F(AccessibilityTest, AValueLabelIsNamedByItsCaptionAndReportsItsValue) {
  // The leading space belongs to the caption as shown; the reported value comes without it.
  model.UTC.setCaption(" 2026.12.20 09:21:48");
  EXPECT_EQ(text("UTC", QAccessible::Name), "UTC");
  EXPECT_EQ(text("UTC", QAccessible::Value), "2026.12.20 09:21:48");
  EXPECT_EQ(text("Label5", QAccessible::Name), "Device");
}

using AccessibleChartTest = ChartFixture;

TEST_F(AccessibleChartTest, TheChartIsDescribedByItsFigures) {
  // The callback reads the chart when it is called, so it can be set before any data arrives. The
  // three values received below average (40 + 41 + 42) / 3 = 41.
  window->setChartFigures([this] {
    return ChartFigures{chart.satelliteCount(), chart.averageCno()};
  });
  receive({40, 41, 42});
  QAccessibleInterface* face = QAccessible::queryAccessibleInterface(window->widget("PicSat"));
  EXPECT_EQ(face->text(QAccessible::Description), "3 satellites, average C/N0 41 dBHz");
  EXPECT_EQ(face->text(QAccessible::Name), "Satellite signal chart");
  EXPECT_EQ(face->role(), QAccessible::Chart);
}

TEST_F(AccessibilityTest, ClickableLabelsCanBeReachedAndPressedWithoutAMouse) {
  std::vector<std::string> clicked;
  model.UTC.onClick = [&] { clicked.push_back("UTC"); };
  model.Label13.onClick = [&] { clicked.push_back("Label13"); };
  model.GPSposition.onClick = [&] { clicked.push_back("GPSposition"); };
  model.Image1.onClick = [&] { clicked.push_back("Image1"); };
  window->show();
  window->activateWindow();
  // Keyboard focus needs an active window; without one focusWidget() could be null in the key
  // clicks below.
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

  // Tab from the OUT1 "Set" button reaches the time, then the position.
  window->widget("FindFreq")->setFocus();
  // Keys go to whichever widget has the focus, so each step also depends on where the Tab before
  // it led.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->widget("UTC"));
  // Space, Return and the keypad's Enter are each tried on a different label, and each has to
  // click it.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->widget("GPSposition"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  // The logo comes last, after every numbered control.
  window->widget("NMEA")->setEnabled(true);
  // A disabled widget does not take the focus, which is why it is enabled first.
  window->widget("NMEA")->setFocus();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), window->widget("Image1"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Enter);
  // Assistive technology presses the caption labels through their action.
  auto* actions =
      QAccessible::queryAccessibleInterface(window->widget("Label13"))->actionInterface();
  ASSERT_NE(actions, nullptr);
  // The press action needs neither focus nor a key and has to reach the same onClick handler.
  actions->doAction(QAccessibleActionInterface::pressAction());

  EXPECT_EQ(clicked, (std::vector<std::string>{"UTC", "GPSposition", "Image1", "Label13"}));
  // The captions themselves are no tab stops.
  EXPECT_EQ(window->widget("Label13")->focusPolicy(), Qt::NoFocus);
}

}  // namespace
}  // namespace gpsdo::qt
