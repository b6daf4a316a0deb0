#include "qt/appearance.h"

#include <QStringList>

namespace gpsdo::qt {
namespace {

// Liberation Sans first: it has the metrics the captions were sized for.
const QStringList kSansFallbacks{"Liberation Sans", "Arial", "Helvetica", "Nimbus Sans",
                                 "DejaVu Sans"};
// The tiny chart numbers read better in a narrow face.
const QStringList kSmallFallbacks{"Arial Narrow", "Liberation Sans Narrow", "Nimbus Sans Narrow",
                                  "DejaVu Sans Condensed"};

}  // namespace

QFont toQFont(const ui::Font& font) {
  QStringList families{QString::fromStdString(font.family)};
  if (font.family == "Small Fonts") families += kSmallFallbacks;
  families += kSansFallbacks;
  QFont result;
  result.setFamilies(families);
  result.setStyleHint(QFont::SansSerif);
  result.setPointSizeF(font.pointSize);
  return result;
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
