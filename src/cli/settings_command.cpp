// SPDX-License-Identifier: BSD-3-Clause
#include <QFile>
#include <cstdio>

#include "cli/commands.h"
#include "cli/device_listing.h"
#include "cli/settings_apply.h"
#include "cli/settings_file.h"
#include "platform/files/whole_file.h"
#include "platform/text/quoted_text.h"

namespace gpsdo::cli {
namespace {

// Copies a device's settings into a JSON file, or sets a device from such a file. Saving opens a
// session, takes one snapshot, refuses values the file format cannot carry, and only then writes.
// Loading works in the other order: the file is read and parsed in full before a session is
// opened, so a bad file is refused without touching a device. The request built from it then has
// to match the device's model, loses the off switches its firmware does not know, and goes to
// setSettings.
const QString kStandardStream = QStringLiteral("-");
// A settings file is a few hundred bytes; anything far larger is not one.
constexpr qint64 kLargestFile = 1 << 20;

std::string modelText(const std::string& model) {
  return model + "-output model";
}

// Empty when read; otherwise why not.
std::string readAll(const QString& name, QByteArray& content) {
  if (name == kStandardStream) {
    QFile file;
    // One byte past the limit is asked for, so that load can tell an input of exactly 1048576
    // bytes, which it takes, from a longer one, which it refuses. A failed open is reported by the
    // error test below, which covers the read as well.
    if (file.open(stdin, QIODevice::ReadOnly)) content = file.read(kLargestFile + 1);
    if (file.error() == QFileDevice::NoError) return {};
    return "cannot read the standard input: " + file.errorString().toStdString();
  }
  std::string text, error;
  if (!platform::readFileUpTo(name.toStdString(), kLargestFile, text, error)) {
    return "cannot read " + platform::shownPath(name.toStdString()) + ": " + error;
  }
  content = QByteArray::fromStdString(text);
  return {};
}

// Empty when written; otherwise why not.
std::string writeAll(const QString& name, const QByteArray& content, std::ostream& out) {
  if (name == kStandardStream) {
    // Flushed before the stream is tested: a write that fails only when the buffer empties would
    // otherwise go unreported.
    out << content.toStdString() << std::flush;
    return out ? "" : "cannot write the standard output";
  }
  std::string error;
  if (platform::saveFile(name.toStdString(), content.toStdString(), error)) return {};
  return "cannot write " + platform::shownPath(name.toStdString()) + ": " + error;
}

int save(CommandContext& context, const QString& name) {
  int exitCode = 0;
  auto session = openSession(context, exitCode);
  if (!session) return exitCode;
  const DeviceSnapshot snapshot = takeSnapshot(*session);
  if (!snapshot.settings) return sessionFailure(context, *session);
  // An unreadable block would save as no settings at all: no backup, nothing written.
  if (!snapshot.settings->outputs) {
    return context.fail(ExitCode::Failure, "the settings of device " + session->serialNumber() +
                                               " cannot be read; nothing written");
  }
  // Has to come before settingsFileOf, which would write a dynamic-model code without a name as an
  // empty string instead of refusing it.
  if (const auto held = heldValueWithoutForm(*snapshot.settings)) {
    return context.fail(ExitCode::Failure, "device " + session->serialNumber() + " holds " + *held +
                                               ", which a settings file cannot hold; nothing "
                                               "written");
  }
  const std::string unwritten = writeAll(name, settingsFileOf(snapshot), context.runtime.out);
  if (!unwritten.empty()) return context.fail(ExitCode::Failure, unwritten);
  return toInt(ExitCode::Success);
}

int load(CommandContext& context, const QString& name) {
  QByteArray content;
  const std::string unread = readAll(name, content);
  if (!unread.empty()) return context.fail(ExitCode::Failure, unread);
  const std::string shown = platform::shownPath(name.toStdString());
  if (content.size() > kLargestFile) {
    return context.fail(ExitCode::Usage, shown + ": larger than 1 MiB, not a settings file");
  }
  SettingsFile file;
  SettingsRequest request;
  std::optional<Refusal> refusal = readSettingsFile(content, file);
  // An empty settings object passes the form check above and is refused here, as nothing to set.
  if (!refusal) refusal = parseSettingsRequest(file.items, request);
  if (refusal) return context.fail(refusal->code, shown + ": " + refusal->message);
  int exitCode = 0;
  auto session = openSession(context, exitCode);
  if (!session) return exitCode;
  const std::string model = modelName(context.devices, session->frm().link().productId);
  // readSettingsFile lets through only dual or single, so comparing the text is enough. The file's
  // serial number and firmware are not compared.
  if (model != file.model) {
    return context.fail(ExitCode::NotSupported,
                        shown + ": the file is for the " + modelText(file.model) + "; device " +
                            session->serialNumber() + " is the " + modelText(model));
  }
  // Must come before the request is checked against the device: firmwareGate refuses a key for
  // being present, even when its value is off.
  dropDefaultsTheDeviceLacks(request, factsOf(*session));
  return setSettings(context, *session, request);
}

}  // namespace

void describeSettings(QCommandLineParser& parser) {
  parser.setApplicationDescription(QStringLiteral(
      "settings save FILE writes the device's settings to FILE as JSON (docs/cli.md); settings "
      "load FILE sets them on a device of the same model, checking the whole file against the "
      "device's model and firmware before anything is sent, then reads back as set does. "
      "FILE - is the standard output or input."));
  addJsonOption(parser);
}

int runSettings(CommandContext& context) {
  const QStringList& a = context.arguments;
  // The count is tested first, so a[0] is read only when it exists.
  if (a.size() != 2 || (a[0] != QStringLiteral("save") && a[0] != QStringLiteral("load"))) {
    return context.fail(ExitCode::Usage,
                        "expected settings save FILE or settings load FILE (see gpsdo-cli "
                        "settings --help)");
  }
  return a[0] == QStringLiteral("save") ? save(context, a[1]) : load(context, a[1]);
}

}  // namespace gpsdo::cli
