// SPDX-License-Identifier: BSD-3-Clause
#include "ui/model/main_window.h"

#include <gtest/gtest.h>

#include "ui/model/layout.h"

namespace gpsdo::ui {
namespace {

TEST(MainWindowTest, EveryLayoutRowNamesAControl) {
  MainWindow window;
  for (const ControlSpec& design : controlSpecs()) {
    Control* control = window.find(design.name);
    ASSERT_NE(control, nullptr) << design.name;
    EXPECT_EQ(control->kind(), design.kind) << design.name;
  }
}

TEST(MainWindowTest, DesignTimeState) {
  MainWindow window;
  EXPECT_EQ(window.caption, "QZT-5820/QZT-5825 GPSDO Locked Clock Source");
  EXPECT_EQ(window.Status.caption(), " No GPS signal");
  EXPECT_EQ(window.lblSerialNumber.caption(), "S/N");
  EXPECT_EQ(window.Out1Freq.text(), "1000000000");
  EXPECT_EQ(window.Out2Freq.text(), "1000000000");
  EXPECT_EQ(window.Out1Freq.maxLength(), 15);
  EXPECT_EQ(window.OUT1EN.value(), 1);
  for (const Control* c :
       {static_cast<Control*>(&window.PPS), static_cast<Control*>(&window.NMEA),
        static_cast<Control*>(&window.FLL), static_cast<Control*>(&window.OUT1EN),
        static_cast<Control*>(&window.Out1power), static_cast<Control*>(&window.Out2power),
        static_cast<Control*>(&window.SerNo), static_cast<Control*>(&window.dynmodel)}) {
    EXPECT_FALSE(c->enabled()) << c->name();
  }
  EXPECT_TRUE(window.GNSS_GPS.enabled());
  EXPECT_FALSE(window.Timer.enabled());
  EXPECT_EQ(window.Timer.interval(), 100);
  EXPECT_EQ(window.NMEA.toolTip(), window.PPS.toolTip());
  EXPECT_EQ(window.PicSat.scaleHeight(), 1440);
}

TEST(MainWindowTest, ChartMembersTakeTheirFillBorderAndEnds) {
  MainWindow window;
  const Colour grey = Colour::fixed(128, 128, 128);
  EXPECT_EQ(window.Sat[0].fillColour(), grey);
  EXPECT_EQ(window.Sat[0].borderColour(), grey);
  EXPECT_EQ(window.Sat[0].geometry(), (Geometry{120, 120, 270, 690}));
  const Line& line = window.CNoLine[0];
  EXPECT_EQ(line.colour(), Colour::fixed(224, 224, 224));
  EXPECT_EQ(line.x1(), 0);
  EXPECT_EQ(line.y1(), 600);
  EXPECT_EQ(line.x2(), 3840);
  EXPECT_EQ(line.y2(), 600);
  EXPECT_EQ(line.geometry(), Geometry{});
}

TEST(ControlsTest, CheckBoxRaisesClickOnlyOnChange) {
  CheckBox box("box");
  int clicks = 0;
  box.onClick = [&] { ++clicks; };
  box.setValue(0);
  EXPECT_EQ(clicks, 0);
  box.setValue(1);
  EXPECT_EQ(clicks, 1);
  box.setValue(1);
  EXPECT_EQ(clicks, 1);
  box.setEnabled(false);
  box.userClick();
  EXPECT_EQ(clicks, 1);
}

TEST(ControlsTest, ListRaisesClickOnSelectionChangeNotOnClear) {
  ComboBox list("list");
  int clicks = 0;
  list.onClick = [&] { ++clicks; };
  list.addItem("a");
  list.addItem("b");
  list.setSelectedIndex(1);
  list.setSelectedIndex(1);
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list.text(), "b");
  list.clear();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(list.text(), "");
}

TEST(ControlsTest, DisabledLabelRaisesNoClick) {
  Label label("label");
  int clicks = 0;
  label.onClick = [&] { ++clicks; };
  label.userClick();
  label.setEnabled(false);
  label.userClick();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
}  // namespace gpsdo::ui
