// SPDX-License-Identifier: BSD-3-Clause
#include "cli/commands.h"

namespace gpsdo::cli {
namespace {

// Clicks a button of the window loaded on the chosen device; the session
// when the device is still loaded afterwards.
std::unique_ptr<DeviceSession> clickOnDevice(CommandContext& context,
                                             ui::Button ui::MainWindow::*button, const char* what,
                                             int& exitCode) {
  auto session = openSession(context, exitCode);
  // openSession has already printed the error and set exitCode.
  if (!session) return nullptr;
  // The member pointer lets both commands share this path; the reference is valid only while the
  // session, which owns the window, lives.
  ui::Button& control = session->window().*button;
  // A disabled button is reported as a failure, so the command does not claim success for a click
  // it never made.
  if (!control.enabled()) {
    exitCode =
        context.fail(ExitCode::Failure, std::string(what) + ": the window keeps it disabled");
    return nullptr;
  }
  control.userClick();
  // The device can be lost during the click, so the session is checked again before it is handed
  // back.
  if (!session->loaded()) {
    exitCode = sessionFailure(context, *session);
    return nullptr;
  }
  return session;
}

}  // namespace

void describeFactoryReset(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "Puts every setting back to its factory value as the window's Factory reset button "
      "does, then prints what the device holds."));
  addJsonOption(parser);
}

int runFactoryReset(CommandContext& context) {
  int exitCode = 0;
  auto session = clickOnDevice(context, &ui::MainWindow::Factory, "factory-reset", exitCode);
  if (!session) return exitCode;
  // Reads the settings back after the reset, so that what is printed comes from the device and not
  // from an earlier load.
  session->frm().readDeviceSettings();
  if (!session->loaded()) return sessionFailure(context, *session);
  printHeldSettings(context, *session);
  return toInt(ExitCode::Success);
}

void describeBlink(QCommandLineParser& parser) {
  parser.setApplicationDescription(
      QStringLiteral("Blinks the device's front lights, to find it in a rack."));
}

int runBlink(CommandContext& context) {
  int exitCode = 0;
  auto session = clickOnDevice(context, &ui::MainWindow::Diagnostics, "blink", exitCode);
  // A null session means clickOnDevice has already stored the failure in exitCode.
  return session ? toInt(ExitCode::Success) : exitCode;
}

}  // namespace gpsdo::cli
