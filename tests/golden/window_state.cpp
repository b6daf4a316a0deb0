// SPDX-License-Identifier: BSD-3-Clause
#include "window_state.h"

#include <cstdio>
#include <sstream>

namespace gpsdo::golden {
namespace {

using ui::ControlKind;

// Enough digits to show any change of the chart's single-precision arithmetic.
std::string number(double value) {
  char text[32];
  // Nine significant digits tell any two single-precision values apart, and %g drops trailing
  // zeros, so 1.5 stays "1.5". The longest result, with sign, point and exponent, fits well within
  // the 32 characters.
  std::snprintf(text, sizeof text, "%.9g", value);
  return text;
}

std::string colour(const ui::Colour& c) {
  using Role = ui::Colour::Role;
  // The rgb values are written for a Fixed colour alone. The other roles give their name, so the
  // state does not depend on a desktop's palette.
  switch (c.role) {
    case Role::Fixed:
      return "rgb(" + std::to_string(c.rgb.r) + "," + std::to_string(c.rgb.g) + "," +
             std::to_string(c.rgb.b) + ")";
    case Role::Default:
      return "default";
    case Role::Window:
      return "window";
    case Role::WindowText:
      return "windowtext";
    case Role::ButtonFace:
      return "buttonface";
  }
  return "?";
}

// The quotes make an empty text visible as "" and show blanks at either end.
std::string quoted(const std::string& text) {
  return '"' + text + '"';
}

void describeCommon(std::ostream& out, const ui::Control& c) {
  out << c.name();
  // Only the unusual state is written: an enabled, visible control has neither word, so a change
  // in either direction alters its line.
  if (!c.enabled()) out << " disabled";
  if (!c.visible()) out << " hidden";
  // A line is placed by its end points, which describeSpecific writes, and a timer has no place in
  // the window.
  if (c.kind() != ControlKind::Line && c.kind() != ControlKind::Timer) {
    const ui::Geometry& g = c.geometry();
    out << " at " << number(g.left) << ',' << number(g.top) << ' ' << number(g.width) << 'x'
        << number(g.height);
  }
}

// The casts are unchecked: each relies on kind() naming the control's real class. A new kind needs
// a case here, as there is no default and its line would otherwise hold the common part alone.
void describeSpecific(std::ostream& out, const ui::Control& c) {
  switch (c.kind()) {
    case ControlKind::Label: {
      const auto& l = static_cast<const ui::Label&>(c);
      out << ' ' << quoted(l.caption()) << " fore " << colour(l.foreColour());
      // A label that is not opaque does not show its back colour, so a change of it stays out of
      // the state.
      if (l.opaque()) out << " back " << colour(l.backColour());
      if (l.border() == ui::BorderStyle::FixedSingle) out << " framed";
      break;
    }
    case ControlKind::TextBox: {
      const auto& t = static_cast<const ui::TextBox&>(c);
      out << ' ' << quoted(t.text()) << " back " << colour(t.backColour());
      break;
    }
    case ControlKind::CheckBox:
      out << " value " << static_cast<const ui::CheckBox&>(c).value();
      break;
    case ControlKind::ComboBox: {
      const auto& list = static_cast<const ui::ComboBox&>(c);
      out << " selected " << list.selectedIndex() << " of";
      for (const std::string& entry : list.entries()) out << ' ' << quoted(entry);
      break;
    }
    case ControlKind::Button:
      out << ' ' << quoted(static_cast<const ui::Button&>(c).caption());
      break;
    case ControlKind::PictureBox:
      out << " back " << colour(static_cast<const ui::PictureBox&>(c).backColour());
      break;
    case ControlKind::Shape: {
      const auto& s = static_cast<const ui::Shape&>(c);
      out << " fill " << colour(s.fillColour()) << " border " << colour(s.borderColour());
      break;
    }
    case ControlKind::Line: {
      const auto& l = static_cast<const ui::Line&>(c);
      out << " from " << number(l.x1()) << ',' << number(l.y1()) << " to " << number(l.x2()) << ','
          << number(l.y2()) << ' ' << colour(l.colour());
      break;
    }
    case ControlKind::Image:
      break;
    case ControlKind::Timer:
      out << " every " << static_cast<const ui::PeriodicTimer&>(c).interval() << " ms";
      break;
  }
}

}  // namespace

std::string describeWindow(const ui::MainWindow& window) {
  std::ostringstream out;
  out << "caption " << quoted(window.caption) << '\n';
  // The lines follow the order of controls(), and the replay test compares line by line. Adding or
  // moving a control therefore shifts the lines after it, and the kept .state files must be
  // written again.
  for (const ui::Control* control : window.controls()) {
    describeCommon(out, *control);
    describeSpecific(out, *control);
    out << '\n';
  }
  const ui::Control* focused = window.focus.focused();
  out << "focus " << (focused != nullptr ? focused->name() : "none") << '\n';
  return out.str();
}

}  // namespace gpsdo::golden
