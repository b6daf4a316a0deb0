#include "qt/chart_widget.h"

#include <qdrawutil.h>

#include <QPainter>
#include <algorithm>

#include "qt/appearance.h"
#include "qt/twips.h"

namespace gpsdo::qt {
namespace {

void paintShape(QPainter& painter, const ui::Shape& shape, const QPalette& palette) {
  const QRect rect = twipsToRect(shape.geometry());
  if (rect.isEmpty()) return;
  painter.fillRect(rect, resolveColour(shape.fillColour(), palette, Qt::black));
  painter.setPen(resolveColour(shape.borderColour(), palette, Qt::black));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void paintLine(QPainter& painter, const ui::Line& line, const QPalette& palette) {
  painter.setPen(resolveColour(line.colour(), palette, Qt::black));
  painter.drawLine(twipsToPixels(line.x1()), twipsToPixels(line.y1()), twipsToPixels(line.x2()),
                   twipsToPixels(line.y2()));
}

void paintLabel(QPainter& painter, const ui::Label& label, const QPalette& palette) {
  const QRect rect = twipsToRect(label.geometry());
  if (label.opaque()) {
    painter.fillRect(rect,
                     resolveColour(label.backColour(), palette, palette.color(QPalette::Button)));
  }
  painter.setFont(toQFont(label.font()));
  painter.setPen(resolveColour(label.foreColour(), palette, palette.color(QPalette::WindowText)));
  const Qt::Alignment horizontal =
      label.alignment() == ui::TextAlignment::Center ? Qt::AlignHCenter : Qt::AlignLeft;
  // The tiny numbers are wider than their boxes with most fallback fonts.
  painter.drawText(rect, static_cast<int>(horizontal | Qt::AlignTop) | Qt::TextDontClip,
                   QString::fromStdString(label.caption()));
}

}  // namespace

ChartWidget::ChartWidget(ui::PictureBox& picture, std::vector<ui::Control*> children,
                         QWidget* parent)
    : QWidget(parent), picture_(picture), zOrder_(std::move(children)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  for (ui::Control* child : zOrder_) {
    child->setObserver([this](ui::Control& c, ui::Property p) { childChanged(c, p); });
  }
}

void ChartWidget::childChanged(ui::Control& child, ui::Property property) {
  if (property == ui::Property::ZOrder) {
    const auto it = std::find(zOrder_.begin(), zOrder_.end(), &child);
    if (it != zOrder_.end()) std::rotate(it, it + 1, zOrder_.end());
  }
  update();
}

void ChartWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QPalette& pal = palette();
  painter.fillRect(rect(), resolveColour(picture_.backColour(), pal, pal.color(QPalette::Button)));
  qDrawWinPanel(&painter, rect(), pal, true);

  // Children stand in the inner area, their origin at its top-left corner.
  const int border = twipsToPixels(picture_.borderTwips());
  painter.setClipRect(twipsToRect(picture_.borderTwips(), picture_.borderTwips(),
                                  picture_.scaleWidth(), picture_.scaleHeight()));
  painter.translate(border, border);
  for (const ui::Control* child : zOrder_) {
    if (child->visible()) paintChild(painter, *child);
  }
}

void ChartWidget::paintChild(QPainter& painter, const ui::Control& child) const {
  switch (child.kind()) {
    case ui::ControlKind::Shape:
      paintShape(painter, static_cast<const ui::Shape&>(child), palette());
      break;
    case ui::ControlKind::Line:
      paintLine(painter, static_cast<const ui::Line&>(child), palette());
      break;
    case ui::ControlKind::Label:
      paintLabel(painter, static_cast<const ui::Label&>(child), palette());
      break;
    default:
      break;
  }
}

}  // namespace gpsdo::qt
