#include "qt/appearance.h"

#include <QStringList>
#include <deque>
#include <utility>

namespace gpsdo::qt {
namespace {

// Liberation Sans first: it has the metrics the captions were sized for.
const QStringList kSansFallbacks{"Liberation Sans", "Arial", "Helvetica", "Nimbus Sans",
                                 "DejaVu Sans"};
// The tiny chart numbers read better in a narrow face.
const QStringList kSmallFallbacks{"Arial Narrow", "Liberation Sans Narrow", "Nimbus Sans Narrow",
                                  "DejaVu Sans Condensed"};

QFont makeQFont(const ui::Font& font) {
  QStringList families{QString::fromStdString(font.family)};
  if (font.family == "Small Fonts") families += kSmallFallbacks;
  families += kSansFallbacks;
  QFont result;
  result.setFamilies(families);
  result.setStyleHint(QFont::SansSerif);
  result.setPointSizeF(font.pointSize);
  return result;
}

}  // namespace

const QFont& toQFont(const ui::Font& font) {
  // A handful of fonts, asked for on every caption change while streaming.
  // Never destroyed, so no font is torn down after the application.
  static auto& made = *new std::deque<std::pair<ui::Font, QFont>>;  // stable references
  for (const auto& [key, qfont] : made) {
    if (key == font) return qfont;
  }
  made.emplace_back(font, makeQFont(font));
  return made.back().second;
}

QColor resolveColour(const ui::Colour& colour, const QPalette& palette, const QColor& fallback) {
  using Role = ui::Colour::Role;
  switch (colour.role) {
    case Role::Fixed:
      return {colour.rgb.r, colour.rgb.g, colour.rgb.b};
    case Role::Window:
      return palette.color(QPalette::Base);
    case Role::WindowText:
      return palette.color(QPalette::Text);
    case Role::ButtonFace:
      return palette.color(QPalette::Button);
    case Role::Default:
      break;
  }
  return fallback;
}

}  // namespace gpsdo::qt
