// SPDX-License-Identifier: BSD-3-Clause
#include <QFile>
#include <QSaveFile>
#include <cstdio>

#include "cli/commands.h"
#include "cli/device_listing.h"
#include "cli/settings_apply.h"
#include "cli/settings_file.h"

namespace gpsdo::cli {
namespace {

const QString kStandardStream = QStringLiteral("-");
// A settings file is a few hundred bytes; anything far larger is not one.
constexpr qint64 kLargestFile = 1 << 20;

std::string modelText(const std::string& model) {
  return model + "-output model";
}

// Empty when read; otherwise why not.
std::string readAll(const QString& name, QByteArray& content) {
  QFile file(name);
  const bool opened = name == kStandardStream ? file.open(stdin, QIODevice::ReadOnly)
                                              : file.open(QIODevice::ReadOnly);
  if (opened) content = file.read(kLargestFile + 1);
  if (!opened || file.error() != QFileDevice::NoError) {
    return "cannot read " + name.toStdString() + ": " + file.errorString().toStdString();
  }
  return {};
}

bool writeAll(const QString& name, const QByteArray& content, std::ostream& out) {
  if (name == kStandardStream) {
    out << content.toStdString() << std::flush;
    return true;
  }
  QSaveFile file(name);  // a half-written file never replaces a good one
  return file.open(QIODevice::WriteOnly) && file.write(content) == content.size() && file.commit();
}

int save(CommandContext& context, const QString& name) {
  int exitCode = 0;
  auto session = openSession(context, exitCode);
  if (!session) return exitCode;
  const DeviceSnapshot snapshot = takeSnapshot(*session);
  if (!snapshot.settings) return sessionFailure(context, *session);
  if (!writeAll(name, settingsFileOf(snapshot), context.runtime.out)) {
    return context.fail(ExitCode::Failure, "cannot write " + name.toStdString());
  }
  return toInt(ExitCode::Success);
}

int load(CommandContext& context, const QString& name) {
  QByteArray content;
  const std::string unread = readAll(name, content);
  if (!unread.empty()) return context.fail(ExitCode::Failure, unread);
  if (content.size() > kLargestFile) {
    return context.fail(ExitCode::Usage,
                        name.toStdString() + ": larger than 1 MiB, not a settings file");
  }
  SettingsFile file;
  SettingsRequest request;
  std::optional<Refusal> refusal = readSettingsFile(content, file);
  if (!refusal) refusal = parseSettingsRequest(file.items, request);
  if (refusal) return context.fail(refusal->code, name.toStdString() + ": " + refusal->message);
  int exitCode = 0;
  auto session = openSession(context, exitCode);
  if (!session) return exitCode;
  const std::string model = modelName(context.devices, session->frm().link().productId);
  if (model != file.model) {
    return context.fail(ExitCode::NotSupported,
                        name.toStdString() + ": the file is for the " + modelText(file.model) +
                            "; device " + session->serialNumber() + " is the " + modelText(model));
  }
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
  if (a.size() != 2 || (a[0] != QStringLiteral("save") && a[0] != QStringLiteral("load"))) {
    return context.fail(ExitCode::Usage,
                        "expected settings save FILE or settings load FILE (see gpsdo-cli "
                        "settings --help)");
  }
  return a[0] == QStringLiteral("save") ? save(context, a[1]) : load(context, a[1]);
}

}  // namespace gpsdo::cli
