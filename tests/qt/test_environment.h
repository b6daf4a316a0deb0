// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// What the Qt tests measure must not hang on the desktop: they see only the
// fonts scripts/setup.sh installs (the build's fontconfig file, where it found
// them) and no style or platform theme that a desktop session names.

#include <QtGlobal>

namespace gpsdo::test {

// Before the QApplication, or before starting a program under test.
inline void pinQtTestEnvironment() {
  qunsetenv("QT_STYLE_OVERRIDE");
  qunsetenv("QT_QPA_PLATFORMTHEME");
  if (*GPSDO_TEST_FONTCONFIG != '\0') qputenv("FONTCONFIG_FILE", GPSDO_TEST_FONTCONFIG);
}

}  // namespace gpsdo::test
