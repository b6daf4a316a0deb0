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

const char* windowSystemHelp() {
  return "\nWindow-system options (Qt's own, taken before the program's; -name or --name):\n"
         "  -platform NAME[:OPTIONS]   the platform plugin: xcb, wayland, offscreen, ...\n"
         "  -platformpluginpath PATH   where platform plugins are looked for\n"
         "  -platformtheme NAME        the platform theme\n"
         "  -plugin NAME               an additional input plugin to load\n"
         "  -qwindowgeometry GEOMETRY  the window's size and position (WxH+X+Y)\n"
         "  -qwindowicon FILE          the window's icon\n"
         "  -qwindowtitle TITLE        the window's title\n"
         "  -reverse                   right-to-left layout\n"
         "  -session NAME              the session to restore\n"
         "  -display NAME              the X display (xcb)\n"
         "  -geometry GEOMETRY         as -qwindowgeometry (xcb)\n"
         "  -title TITLE, -icon FILE   as -qwindowtitle and -qwindowicon (xcb)\n"
         "  -style NAME, -style=NAME   the widget style\n"
         "  -stylesheet FILE           a style sheet (also -stylesheet=FILE)\n"
         "  -widgetcount               report widgets left undestroyed at the end\n"
         "  -qmljsdebugger=OPTIONS     the QML debugger (not used by this program)\n"
         "  -dialogs=none, -fontengine=NAME   Windows only\n";
}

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
