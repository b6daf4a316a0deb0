// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The window's design as data: every control with its kind, caption,
// geometry, tab order, tooltip, fonts, colours and design-time state. The
// window model and the Qt window are both built from this one table.

#include <optional>
#include <span>
#include <string_view>

#include "ui/model/controls.h"

namespace gpsdo::ui {

struct WindowSpec {
  std::string_view caption;
  double clientWidth;   // twips
  double clientHeight;  // twips
  Font font;
  double twipsPerPixel;  // at 96 dots per inch
};

// A line's two ends in twips, relative to its container.
struct LineEnds {
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
};

struct ControlSpec {
  std::string_view name;  // member 0 of a control array is "Sat(0)", "CNoLine(0)", ...
  ControlKind kind;
  std::string_view caption;  // caption or text at design time
  Geometry geometry;         // Left, Top, Width, Height in twips; none for a line
  int tabIndex = -1;         // -1: none
  std::string_view toolTip = {};
  std::string_view container = "frmMain";
  bool enabled = true;
  bool visible = true;
  int value = 0;  // check boxes: 1 checked
  std::optional<Font> font = {};
  TextAlignment alignment = TextAlignment::Left;
  int maxLength = 0;
  Colour backColour = {};    // labels, text boxes, picture boxes
  Colour foreColour = {};    // labels
  bool opaque = true;        // labels
  Colour fillColour = {};    // shapes
  Colour borderColour = {};  // shapes
  LineEnds ends = {};        // lines
  Colour lineColour = {};    // lines
};

const WindowSpec& windowSpec();
std::span<const ControlSpec> controlSpecs();
const ControlSpec* findControlSpec(std::string_view name);

}  // namespace gpsdo::ui
