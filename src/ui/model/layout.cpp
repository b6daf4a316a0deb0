// SPDX-License-Identifier: BSD-3-Clause
#include "ui/model/layout.h"

#include <vector>

namespace gpsdo::ui {
namespace {

using K = ControlKind;
using Role = Colour::Role;

// These objects are set up at program start and makeSpecs() copies them, so the table must not be
// asked for from another file's static initialiser, which might run earlier.
const Font kFrequencyFont{"Microsoft Sans Serif", 13.5};
const Font kChartNumberFont{"Small Fonts", 6.75};
const Colour kWindow = Colour::system(Role::Window);
const Colour kWindowText = Colour::system(Role::WindowText);
const Colour kButtonFace = Colour::system(Role::ButtonFace);

constexpr std::string_view kUtcTip = "Click to set your computer local time from GPS";
constexpr std::string_view kMapTip = "Click to open in Google maps";
constexpr std::string_view kPpsTip = "1PPS output aligned to UTC second";

// A field that shows a value: it starts empty and takes the window colours, unlike the plain
// caption labels, which keep the default ones.
ControlSpec valueLabel(std::string_view name, Geometry g, int tab, std::string_view tip = {}) {
  ControlSpec s{name, K::Label, "", g, tab, tip};
  s.backColour = kWindow;
  s.foreColour = kWindowText;
  return s;
}

// The text is only what the box shows at first. Its ten digits fit the limit of 15, which TextBox
// stores but does not apply to setText().
ControlSpec frequencyBox(std::string_view name, Geometry g, int tab) {
  ControlSpec s{name, K::TextBox, "1000000000", g, tab};
  s.font = kFrequencyFont;
  s.alignment = TextAlignment::Center;
  s.maxLength = 15;
  s.backColour = kWindow;
  return s;
}

// A box that starts disabled ignores the user's clicks until the program enables it, but
// setValue() still works on it.
ControlSpec checkBox(std::string_view name, std::string_view caption, Geometry g, int tab,
                     std::string_view tip, bool enabled) {
  ControlSpec s{name, K::CheckBox, caption, g, tab, tip};
  s.enabled = enabled;
  return s;
}

// Rows that need more than the leading fields are prepared as locals and then copied into the
// list. A row reaches its control by exact name, so a name changed here must change in MainWindow
// too, or the control keeps its class defaults. Names, captions and tips are views, so they must
// point to text that lasts as long as the table, as literals do.
std::vector<ControlSpec> makeSpecs() {
  ControlSpec status = valueLabel("Status", {1815, 2595, 3375, 270}, 3);
  status.caption = " No GPS signal";
  status.backColour = Colour::fixed(255, 128, 128);
  // This label and the SerNo list share one place: the list spans 935 to 1295 from the top, the
  // label 1005 to 1275. Move them together.
  ControlSpec serialLabel = valueLabel("lblSerialNumber", {1815, 1005, 3300, 270}, 6);
  serialLabel.caption = "S/N";
  ControlSpec serNo{"SerNo", K::ComboBox, "", {1815, 935, 2700, 360}, 2};
  serNo.enabled = false;
  ControlSpec dynmodel{
      "dynmodel", K::ComboBox, "", {1815, 7500, 2000, 360}, 37, "Satellite receiver dynamic model"};
  dynmodel.enabled = false;
  // The rows below that name "PicSat" as container are placed relative to this box, not to the
  // window. With a border of 30 twips on each side, its inner area is 5520 by 1440.
  ControlSpec picSat{"PicSat", K::PictureBox,
                     "",       {200, 5775, 5580, 1500},
                     0,        "Satellite signal to noise ratio, dB"};
  picSat.backColour = kButtonFace;
  // Only member 0 of a control array has a row. The name must match what makeArray() builds,
  // including the index in brackets.
  ControlSpec sat{"Sat(0)", K::Shape, "", {120, 120, 270, 690}, -1, {}, "PicSat"};
  sat.fillColour = Colour::fixed(128, 128, 128);
  sat.borderColour = Colour::fixed(128, 128, 128);
  ControlSpec satAverage{"Sat_average", K::Shape, "", {945, 210, 225, 1065}, -1, {}, "PicSat"};
  satAverage.fillColour = Colour::fixed(128, 128, 128);
  satAverage.borderColour = Colour::fixed(128, 128, 128);
  ControlSpec cnoLine{"CNoLine(0)", K::Line, "", {}, -1, {}, "PicSat"};
  // A line takes its place from its ends, so its geometry stays empty. Equal y values make this
  // one horizontal, 600 twips down.
  cnoLine.ends = {0, 600, 3840, 600};
  cnoLine.lineColour = Colour::fixed(224, 224, 224);
  ControlSpec cnoLbl{"CNoLbl(0)", K::Label, "20", {3750, 120, 150, 150}, 1, {}, "PicSat"};
  cnoLbl.font = kChartNumberFont;
  cnoLbl.foreColour = Colour::fixed(64, 64, 64);
  // Transparent, so that what lies behind the number on the chart still shows.
  cnoLbl.opaque = false;

  // The tab index is independent of the row order: the first row has 11, and FindFreq (18) comes
  // right after Out1Freq (17).
  return {
      {"Label5", K::Label, "Device", {200, 195, 1395, 270}, 11},
      valueLabel("lblProduct", {1815, 210, 3645, 330}, 8),
      {"Label4", K::Label, "Manufacturer", {200, 600, 1395, 270}, 12},
      valueLabel("lblManuf", {1815, 600, 3540, 270}, 9),
      {"Label3", K::Label, "Serial number", {200, 1005, 1395, 270}, 13},
      serNo,
      serialLabel,
      {"Label2", K::Label, "Firmware", {200, 1395, 1395, 270}, 10},
      valueLabel("lblVersion", {1815, 1395, 3435, 270}, 7),
      {"Label13", K::Label, "UTC", {200, 1800, 1395, 270}, 5, kUtcTip},
      valueLabel("UTC", {1815, 1800, 3435, 270}, 20, kUtcTip),
      {"Label12", K::Label, "GPS position", {200, 2205, 1395, 270}, 4, kMapTip},
      valueLabel("GPSposition", {1815, 2205, 3435, 270}, 21, "Click to open Google Maps"),
      {"Label6", K::Label, "Status", {200, 2595, 1395, 270}, 22, kMapTip},
      status,
      {"Image1", K::Image, "", {4830, 600, 2430, 750}},
      {"Label8", K::Label, "OUT1", {200, 3240, 600, 270}, 28},
      frequencyBox("Out1Freq", {900, 3120, 2300, 480}, 17),
      {"Label1", K::Label, "Hz", {3300, 3240, 390, 270}, 19},
      {"FindFreq", K::Button, "Set", {3650, 3120, 1000, 480}, 18},
      checkBox("PPS", "1PPS", {4800, 2940, 990, 270}, 27, kPpsTip, false),
      checkBox("NMEA", "NMEA", {4800, 3255, 990, 270}, 39, kPpsTip, false),
      checkBox("Out1power", "Low power", {4800, 3570, 1400, 270}, 30, "Reduce OUT1 power to +1dBm",
               false),
      {"Label9", K::Label, "OUT2", {195, 4215, 600, 270}, 29},
      frequencyBox("Out2Freq", {900, 4095, 2300, 480}, 24),
      {"Label7", K::Label, "Hz", {3300, 4215, 390, 270}, 25},
      {"FindFreq2", K::Button, "Set", {3650, 4095, 1000, 480}, 23},
      checkBox("Out2power", "Low power", {4800, 4200, 1400, 270}, 31, "Reduce OUT2 power to +1dBm",
               false),
      [] {
        // checkBox() has no parameter for the value, so a lambda called on the spot sets it within
        // the list. This box starts checked.
        ControlSpec s =
            checkBox("OUT1EN", "Outputs enabled", {200, 4755, 1935, 270}, 14, {}, false);
        s.value = 1;
        return s;
      }(),
      checkBox("FLL", "FLL", {200, 5250, 1935, 270}, 26,
               "FLL enables better ADEV but lowers absolute precision", false),
      picSat,
      sat,
      satAverage,
      cnoLine,
      cnoLbl,
      checkBox("GNSS_GPS", "GPS", {5940, 5775, 1500, 240}, 36, "GPS satellite system", true),
      checkBox("GNSS_SBAS", "SBAS", {5940, 6090, 1500, 240}, 35, "SBAS satellite system", true),
      checkBox("GNSS_Galileo", "Galileo", {5940, 6405, 1500, 240}, 34, "Galileo satellite system",
               true),
      checkBox("GNSS_BeiDou", "BeiDou", {5940, 6720, 1500, 240}, 33, "BeiDou satellite system",
               true),
      checkBox("GNSS_GLONASS", "GLONASS", {5940, 7035, 1500, 240}, 32, "GLONASS satellite system",
               true),
      {"dynmodel_label", K::Label, "Dynamic model", {195, 7560, 1500, 270}, 38},
      dynmodel,
      {"Diagnostics",
       K::Button,
       "Diagnostics",
       {200, 8115, 2000, 420},
       15,
       "Show diagnostics and blink front lights"},
      {"Factory", K::Button, "Factory reset", {2500, 8115, 2000, 420}, 16},
      [] {
        ControlSpec s{"Timer", K::Timer, "", {}, -1};
        // A row is enabled by default, and applying that to the timer would undo the stopped state
        // its constructor sets.
        s.enabled = false;
        s.visible = false;
        return s;
      }(),
  };
}

}  // namespace

const WindowSpec& windowSpec() {
  // At 15 twips per pixel the client area of 7500 by 9000 twips is 500 by 600 pixels.
  static const WindowSpec design{"QZT-5820/QZT-5825 GPSDO Locked Clock Source", 7500, 9000,
                                 Font{"Microsoft Sans Serif", 9.75}, 15};
  return design;
}

std::span<const ControlSpec> controlSpecs() {
  // Built once, on the first call, and not changed afterwards, so spans and pointers into it stay
  // valid until the program ends.
  static const std::vector<ControlSpec> specs = makeSpecs();
  return specs;
}

const ControlSpec* findControlSpec(std::string_view name) {
  // The match is exact, including case. Callers must expect null: "Sat(1)", for example, has no
  // row.
  for (const ControlSpec& design : controlSpecs()) {
    if (design.name == name) return &design;
  }
  return nullptr;
}

}  // namespace gpsdo::ui
