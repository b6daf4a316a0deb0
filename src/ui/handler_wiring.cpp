// SPDX-License-Identifier: BSD-3-Clause
#include "ui/handler_wiring.h"

#include "ui/factory_reset.h"
#include "ui/frequency_handlers.h"
#include "ui/output_mode_handlers.h"
#include "ui/receiver_option_handlers.h"

namespace gpsdo::ui {

// Once this has run, program changes of the check boxes and of dynmodel reach these handlers too,
// not just the user's clicks. A second call replaces the handlers rather than adding to them.
void wireConfigurationHandlers(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  // Each lambda copies this pointer, not the context, so a handler sees the state at the time of
  // the event.
  WindowContext* c = &ctx;
  w.FindFreq.onClick = [c] { findFreqClick(*c); };
  w.FindFreq2.onClick = [c] { findFreq2Click(*c); };
  w.Out1Freq.onKeyPress = [c](int code) { out1FreqKeyPress(*c, code); };
  w.OUT1EN.onClick = [c] { out1enClick(*c); };
  w.Factory.onClick = [c] { factoryClick(*c); };
  w.PPS.onClick = [c] { ppsClick(*c); };
  w.NMEA.onClick = [c] { nmeaClick(*c); };
  w.FLL.onClick = [c] { fllClick(*c); };
  w.Out1power.onClick = [c] { out1powerClick(*c); };
  w.Out2power.onClick = [c] { out2powerClick(*c); };
  // Three boxes share one handler, which is not told which of them changed.
  w.GNSS_GPS.onClick = [c] { gnssFirstGroupClick(*c); };
  w.GNSS_SBAS.onClick = [c] { gnssFirstGroupClick(*c); };
  w.GNSS_Galileo.onClick = [c] { gnssFirstGroupClick(*c); };
  w.GNSS_BeiDou.onClick = [c] { gnssBeiDouClick(*c); };
  w.GNSS_GLONASS.onClick = [c] { gnssGlonassClick(*c); };
  w.dynmodel.onClick = [c] { dynmodelClick(*c); };
}

}  // namespace gpsdo::ui
