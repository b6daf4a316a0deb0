// SPDX-License-Identifier: BSD-3-Clause
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <algorithm>
#include <memory>

#include "qt/window_widget.h"
#include "ui/model/layout.h"

namespace gpsdo::qt {
namespace {

class WindowLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override { window = std::make_unique<WindowWidget>(model); }
  ui::MainWindow model;
  std::unique_ptr<WindowWidget> window;
};

TEST_F(WindowLayoutTest, FixedClientAreaAndCaption) {
  EXPECT_EQ(window->size(), QSize(500, 600));
  EXPECT_EQ(window->minimumSize(), window->maximumSize());
  EXPECT_EQ(window->windowTitle(), "QZT-5820/QZT-5825 GPSDO Locked Clock Source");
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMaximizeButtonHint);
  EXPECT_FALSE(window->windowFlags() & Qt::WindowMinimizeButtonHint);
  EXPECT_TRUE(window->windowFlags() & Qt::WindowCloseButtonHint);
  EXPECT_FALSE(window->windowIcon().isNull());
}

TEST_F(WindowLayoutTest, EveryWindowControlHasItsWidgetAtItsPlace) {
  for (const ui::ControlSpec& design : ui::controlSpecs()) {
    if (design.container != "frmMain" || design.kind == ui::ControlKind::Timer) continue;
    const QWidget* widget = window->widget(design.name);
    ASSERT_NE(widget, nullptr) << design.name;
    const QRect g = widget->geometry();
    // Within half a pixel of twips / 15 on every edge.
    EXPECT_NEAR(g.left(), design.geometry.left / 15, 0.5) << design.name;
    EXPECT_NEAR(g.top(), design.geometry.top / 15, 0.5) << design.name;
    EXPECT_NEAR(g.left() + g.width(), (design.geometry.left + design.geometry.width) / 15, 0.5)
        << design.name;
    EXPECT_NEAR(g.top() + g.height(), (design.geometry.top + design.geometry.height) / 15, 0.5)
        << design.name;
    EXPECT_EQ(widget->toolTip().toStdString(), design.toolTip) << design.name;
  }
}

TEST_F(WindowLayoutTest, SamplePixelPlaces) {
  struct Case {
    const char* name;
    QRect rect;
  };
  for (const Case& c : {Case{"PicSat", {13, 385, 372, 100}}, Case{"Out1Freq", {60, 208, 153, 32}},
                        Case{"Image1", {322, 40, 162, 50}}, Case{"Factory", {167, 541, 133, 28}}}) {
    EXPECT_EQ(window->widget(c.name)->geometry(), c.rect) << c.name;
  }
}

TEST_F(WindowLayoutTest, KindsCaptionsAndDesignState) {
  EXPECT_EQ(qobject_cast<QLabel*>(window->widget("Status"))->text(), " No GPS signal");
  EXPECT_EQ(qobject_cast<QLineEdit*>(window->widget("Out1Freq"))->text(), "1000000000");
  EXPECT_FALSE(qobject_cast<QComboBox*>(window->widget("SerNo"))->isEditable());
  EXPECT_FALSE(window->widget("PPS")->isEnabled());
  EXPECT_TRUE(window->widget("GNSS_GPS")->isEnabled());
  EXPECT_EQ(window->widget("Sat(0)"), nullptr);  // painted by the chart
}

TEST_F(WindowLayoutTest, FontsFollowTheDesign) {
  const QFont windowFont = window->font();
  EXPECT_EQ(windowFont.families().value(0), "Microsoft Sans Serif");
  EXPECT_GT(windowFont.families().size(), 1);  // with fallbacks
  EXPECT_DOUBLE_EQ(windowFont.pointSizeF(), 9.75);
  const auto* out1 = qobject_cast<QLineEdit*>(window->widget("Out1Freq"));
  EXPECT_DOUBLE_EQ(out1->font().pointSizeF(), 13.5);
  EXPECT_TRUE(out1->alignment() & Qt::AlignHCenter);
}

TEST_F(WindowLayoutTest, TabOrderFollowsTabIndexOverFocusableControls) {
  std::vector<std::pair<int, QWidget*>> expected;
  for (const ui::ControlSpec& design : ui::controlSpecs()) {
    QWidget* widget = window->widget(design.name);
    if (widget != nullptr && design.tabIndex >= 0 && widget->focusPolicy() != Qt::NoFocus) {
      expected.emplace_back(design.tabIndex, widget);
    }
  }
  std::sort(expected.begin(), expected.end());
  ASSERT_EQ(expected.front().second, window->widget("PicSat"));
  // Labels stay in Qt's focus chain; Tab passes over them.
  const auto nextTabStop = [](QWidget* widget) {
    do {
      widget = widget->nextInFocusChain();
    } while (!(widget->focusPolicy() & Qt::TabFocus));
    return widget;
  };
  for (std::size_t i = 1; i < expected.size(); ++i) {
    EXPECT_EQ(nextTabStop(expected[i - 1].second), expected[i].second)
        << "after tab index " << expected[i - 1].first;
  }
  EXPECT_EQ(window->widget("Label5")->focusPolicy(), Qt::NoFocus);
}

TEST_F(WindowLayoutTest, ShownCentredOnTheScreen) {
  window->showCentred();
  const QPoint screenCentre = window->screen()->availableGeometry().center();
  // Up to the window frame, which the platform adds around the client area.
  EXPECT_LE((window->geometry().center() - screenCentre).manhattanLength(), 16);
}

}  // namespace
}  // namespace gpsdo::qt
