// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The controls of frmMain, named as in the window design, in their
// design-time state (built from the layout table).

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "ui/model/controls.h"

namespace gpsdo::ui {

// Holds the window's controls as public members that handlers read and change directly, and lists
// pointers to them in controls_, so code can walk them with controls() or look one up by name with
// find(). The pointers refer to this object's own members, which is why copying is deleted: a
// copied list would still point at the source window's controls.
class MainWindow {
 public:
  MainWindow();
  MainWindow(const MainWindow&) = delete;
  MainWindow& operator=(const MainWindow&) = delete;

  std::string caption;
  FocusScope focus;

  Label Label5{"Label5"}, lblProduct{"lblProduct"}, Label4{"Label4"}, lblManuf{"lblManuf"},
      Label3{"Label3"};
  ComboBox SerNo{"SerNo"};
  Label lblSerialNumber{"lblSerialNumber"}, Label2{"Label2"}, lblVersion{"lblVersion"},
      Label13{"Label13"}, UTC{"UTC"}, Label12{"Label12"}, GPSposition{"GPSposition"},
      Label6{"Label6"}, Status{"Status"};
  Image Image1{"Image1"};
  Label Label8{"Label8"};
  TextBox Out1Freq{"Out1Freq"};
  Label Label1{"Label1"};
  Button FindFreq{"FindFreq"};
  CheckBox PPS{"PPS"}, NMEA{"NMEA"}, Out1power{"Out1power"};
  Label Label9{"Label9"};
  TextBox Out2Freq{"Out2Freq"};
  Label Label7{"Label7"};
  Button FindFreq2{"FindFreq2"};
  CheckBox Out2power{"Out2power"}, OUT1EN{"OUT1EN"}, FLL{"FLL"};
  PictureBox PicSat{"PicSat"};
  // Array elements are built without a name here, unlike the single controls, so any name they
  // carry has to be set later.
  std::array<Shape, 32> Sat;
  Shape Sat_average{"Sat_average"};
  std::array<Line, 5> CNoLine;
  std::array<Label, 5> CNoLbl;
  CheckBox GNSS_GPS{"GNSS_GPS"}, GNSS_SBAS{"GNSS_SBAS"}, GNSS_Galileo{"GNSS_Galileo"},
      GNSS_BeiDou{"GNSS_BeiDou"}, GNSS_GLONASS{"GNSS_GLONASS"};
  Label dynmodel_label{"dynmodel_label"};
  ComboBox dynmodel{"dynmodel"};
  Button Diagnostics{"Diagnostics"}, Factory{"Factory"};
  PeriodicTimer Timer{"Timer"};

  // Every control, chart members included, in design order.
  const std::vector<Control*>& controls() const { return controls_; }
  Control* find(std::string_view name) const;

 private:
  // Non-owning: the controls are members and go away with the window.
  std::vector<Control*> controls_;
};

}  // namespace gpsdo::ui
