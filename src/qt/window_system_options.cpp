// SPDX-License-Identifier: BSD-3-Clause
#include "qt/window_system_options.h"

#include <QSet>

namespace gpsdo::qt {
namespace {

// Options followed by a value in the next argument.
const QSet<QString> kWithValue = {
    QStringLiteral("platform"),        QStringLiteral("platformpluginpath"),
    QStringLiteral("platformtheme"),   QStringLiteral("plugin"),
    QStringLiteral("qwindowgeometry"), QStringLiteral("qwindowicon"),
    QStringLiteral("qwindowtitle"),    QStringLiteral("session"),
    QStringLiteral("display"),         QStringLiteral("geometry"),
    QStringLiteral("title"),           QStringLiteral("icon"),
    QStringLiteral("style"),           QStringLiteral("stylesheet"),
};
// Options that may carry their value after "=".
const QSet<QString> kWithJoinedValue = {
    QStringLiteral("style"),   QStringLiteral("stylesheet"), QStringLiteral("qmljsdebugger"),
    QStringLiteral("dialogs"), QStringLiteral("fontengine"),
};
const QSet<QString> kWithoutValue = {
    QStringLiteral("reverse"),
    QStringLiteral("widgetcount"),
};

// "-name" or "--name" gives name; anything else an empty text.
QString optionName(const QString& argument) {
  if (!argument.startsWith(QLatin1Char('-'))) return {};
  return argument.mid(argument.startsWith(QStringLiteral("--")) ? 2 : 1);
}

}  // namespace

QStringList withoutWindowSystemOptions(const QStringList& arguments) {
  QStringList result;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString name = optionName(arguments[i]);
    const qsizetype equals = name.indexOf(QLatin1Char('='));
    if (i > 0 && equals > 0 && kWithJoinedValue.contains(name.left(equals))) continue;
    if (i > 0 && kWithoutValue.contains(name)) continue;
    if (i > 0 && kWithValue.contains(name) && i + 1 < arguments.size()) {
      ++i;
      continue;
    }
    result << arguments[i];
  }
  return result;
}

}  // namespace gpsdo::qt
