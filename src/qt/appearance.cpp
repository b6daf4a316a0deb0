// SPDX-License-Identifier: BSD-3-Clause
#include "qt/appearance.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

namespace gpsdo::qt {
namespace {

// Liberation Sans first: it has the metrics the captions were sized for.
const QStringList kSansFallbacks{"Liberation Sans", "Arial", "Helvetica", "Nimbus Sans",
                                 "DejaVu Sans"};

// Body text wants this much contrast (WCAG 2, level AA).
constexpr double kReadableContrast = 4.5;

double relativeLuminance(const QColor& colour) {
  const auto linear = [](double channel) {
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) +
         0.0722 * linear(colour.blueF());
}

QFont makeQFont(const ui::Font& font) {
  // Without Small Fonts the chart's numbers take the window's face too: the
  // narrow faces some desktops have (Nimbus Sans Narrow read at 3.6:1 on a
  // #d4d0c8 face) would make the chart read differently from one to the next.
  QStringList families{QString::fromStdString(font.family)};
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

double contrastRatio(const QColor& a, const QColor& b) {
  const double la = relativeLuminance(a);
  const double lb = relativeLuminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QColor readableText(const QColor& systemText, const QColor& background) {
  if (contrastRatio(systemText, background) >= kReadableContrast) return systemText;
  const QColor black(Qt::black);
  const QColor white(Qt::white);
  return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

bool isDark(const QPalette& palette) {
  return palette.color(QPalette::Window).lightness() <
         palette.color(QPalette::WindowText).lightness();
}

}  // namespace gpsdo::qt
