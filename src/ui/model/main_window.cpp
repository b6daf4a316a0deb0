// SPDX-License-Identifier: BSD-3-Clause
#include "ui/model/main_window.h"

#include <utility>

#include "ui/model/layout.h"

namespace gpsdo::ui {
namespace {

template <typename T, std::size_t N>
std::array<T, N> makeArray(std::string_view base) {
  // Controls cannot be copied or moved, so the elements are constructed directly in the array by
  // expanding the indices 0 to N-1. For "Sat" and 32 this gives "Sat(0)" to "Sat(31)".
  return [&]<std::size_t... I>(std::index_sequence<I...>) {
    return std::array<T, N>{T(std::string(base) + "(" + std::to_string(I) + ")")...};
  }
  (std::make_index_sequence<N>{});
}

void applyCommon(Control& c, const ControlSpec& s) {
  c.setGeometry(s.geometry);
  c.setEnabled(s.enabled);
  c.setVisible(s.visible);
  c.setToolTip(std::string(s.toolTip));
  c.setTabIndex(s.tabIndex);
}

void applySpecific(Control& c, const ControlSpec& s) {
  const std::string caption(s.caption);
  // The casts below hold because each control class passes its own kind to the Control
  // constructor. A new class that reused a kind would break them.
  switch (c.kind()) {
    case ControlKind::Label: {
      auto& l = static_cast<Label&>(c);
      l.setCaption(caption);
      l.setBackColour(s.backColour);
      l.setForeColour(s.foreColour);
      l.setOpaque(s.opaque);
      // Without a font in its row the label keeps the default of Font, 9.75 points.
      if (s.font) l.setFont(*s.font);
      l.setAlignment(s.alignment);
      break;
    }
    case ControlKind::TextBox: {
      auto& t = static_cast<TextBox&>(c);
      t.setText(caption);
      t.setBackColour(s.backColour);
      if (s.font) t.setFont(*s.font);
      t.setAlignment(s.alignment);
      t.setMaxLength(s.maxLength);
      break;
    }
    case ControlKind::CheckBox: {
      auto& b = static_cast<CheckBox&>(c);
      b.setCaption(caption);
      // For OUT1EN this changes 0 to 1, which raises Click. The constructor has attached no
      // handler by then, so nothing is sent to the device.
      b.setValue(s.value);
      break;
    }
    case ControlKind::Button:
      static_cast<Button&>(c).setCaption(caption);
      break;
    case ControlKind::PictureBox: {
      auto& p = static_cast<PictureBox&>(c);
      p.setBackColour(s.backColour);
      p.setBorderTwips(2 * windowSpec().twipsPerPixel);  // sunken 3D border, 2 pixels
      break;
    }
    case ControlKind::Shape: {
      auto& sh = static_cast<Shape&>(c);
      sh.setFillColour(s.fillColour);
      sh.setBorderColour(s.borderColour);
      break;
    }
    case ControlKind::Line: {
      auto& ln = static_cast<Line&>(c);
      // applyCommon() gave the line only an empty geometry; its place comes from here.
      ln.setPoints(s.ends.x1, s.ends.y1, s.ends.x2, s.ends.y2);
      ln.setColour(s.lineColour);
      break;
    }
    case ControlKind::Image:
      static_cast<Image&>(c).setPicture("logo");
      break;
    case ControlKind::ComboBox:
    case ControlKind::Timer:
      break;
  }
}

}  // namespace

MainWindow::MainWindow()
    : Sat(makeArray<Shape, 32>("Sat")),
      CNoLine(makeArray<Line, 5>("CNoLine")),
      CNoLbl(makeArray<Label, 5>("CNoLbl")) {
  caption = std::string(windowSpec().caption);
  // Plain pointers to this window's own members: the list owns nothing and is valid only as long
  // as the window. It follows the row order of the layout table, with the remaining array members
  // put in after member 0. A control left out would get no focus scope and no design, and find()
  // would miss it.
  controls_ = {&Label5, &lblProduct, &Label4,  &lblManuf, &Label3,  &SerNo,       &lblSerialNumber,
               &Label2, &lblVersion, &Label13, &UTC,      &Label12, &GPSposition, &Label6,
               &Status, &Image1,     &Label8,  &Out1Freq, &Label1,  &FindFreq,    &PPS,
               &NMEA,   &Out1power,  &Label9,  &Out2Freq, &Label7,  &FindFreq2,   &Out2power,
               &OUT1EN, &FLL,        &PicSat};
  for (auto& s : Sat) controls_.push_back(&s);
  controls_.push_back(&Sat_average);
  for (auto& l : CNoLine) controls_.push_back(&l);
  for (auto& l : CNoLbl) controls_.push_back(&l);
  for (Control* c : std::initializer_list<Control*>{&GNSS_GPS, &GNSS_SBAS, &GNSS_Galileo,
                                                    &GNSS_BeiDou, &GNSS_GLONASS, &dynmodel_label,
                                                    &dynmodel, &Diagnostics, &Factory, &Timer}) {
    controls_.push_back(c);
  }

  for (Control* c : controls_) {
    // All controls share one scope, so giving the focus to one takes it from the one before.
    c->setFocusScope(&focus);
    // Array members from 1 up have no row and keep their class defaults, which include being
    // visible.
    if (const ControlSpec* design = findControlSpec(c->name())) {
      applyCommon(*c, *design);
      applySpecific(*c, *design);
    }
  }
  // Members 1 and up of the control arrays exist only once the chart is built.
  for (std::size_t i = 1; i < Sat.size(); ++i) Sat[i].setVisible(false);
  for (std::size_t i = 1; i < CNoLine.size(); ++i) CNoLine[i].setVisible(false);
  for (std::size_t i = 1; i < CNoLbl.size(); ++i) CNoLbl[i].setVisible(false);
}

// Array members are found by their full name, such as "CNoLbl(3)". The result is null for an
// unknown name, and may be changed through the pointer even though the method is const.
Control* MainWindow::find(std::string_view name) const {
  for (Control* c : controls_) {
    if (c->name() == name) return c;
  }
  return nullptr;
}

}  // namespace gpsdo::ui
