// SPDX-License-Identifier: BSD-3-Clause
#include "qt/chart_widget.h"

#include <qdrawutil.h>

#include <QAccessible>
#include <QApplication>
#include <QFontMetrics>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>

#include "gnss/satellite_chart.h"
#include "qt/appearance.h"
#include "qt/twips.h"

namespace gpsdo::qt {
namespace {

// The classic silver button face, which the chart's colours were chosen for.
const QColor kClassicFace(192, 192, 192);
// The bars are read as text is.
constexpr double kBarContrast = 4.5;

QColor toQColor(const ui::Colour& colour) {
  return {colour.rgb.r, colour.rgb.g, colour.rgb.b};
}

// The grid lines are quiet: they must show at least as well as on the face
// they were chosen for.
double gridContrast() {
  static const double contrast = contrastRatio(toQColor(gnss::kGridColour), kClassicFace);
  return contrast;
}

bool chartReadsOn(const QColor& face) {
  return contrastRatio(toQColor(gnss::kBarColour), face) >= kBarContrast &&
         contrastRatio(toQColor(gnss::kGridColour), face) >= gridContrast();
}

QPalette classicFacePalette() {
  QPalette palette(kClassicFace);
  palette.setColor(QPalette::Base, Qt::white);
  palette.setColor(QPalette::Text, Qt::black);
  palette.setColor(QPalette::WindowText, Qt::black);
  return palette;
}
// The window lets pending events through after every satellite of a message;
// painting each time would draw the chart once per satellite.
constexpr int kFrameMs = 16;

// The tiny numbers are wider than their boxes with most fallback fonts.
constexpr int kLabelFlags = Qt::AlignTop | Qt::TextDontClip;

Qt::Alignment horizontalOf(const ui::Label& label) {
  return label.alignment() == ui::TextAlignment::Center ? Qt::AlignHCenter : Qt::AlignLeft;
}

QRect shapePixels(const ui::Shape& shape) {
  const QRect rect = twipsToRect(shape.geometry());
  return rect.isEmpty() ? QRect() : rect;
}

QRect linePixels(const ui::Line& line) {
  return QRect(QPoint(twipsToPixels(line.x1()), twipsToPixels(line.y1())),
               QPoint(twipsToPixels(line.x2()), twipsToPixels(line.y2())))
      .normalized();
}

QRect labelPixels(const ui::Label& label) {
  const QRect rect = twipsToRect(label.geometry());
  const QFontMetrics metrics(toQFont(label.font()));
  const int flags = static_cast<int>(horizontalOf(label)) | kLabelFlags;
  return rect | metrics.boundingRect(rect, flags, QString::fromStdString(label.caption()));
}

void paintShape(QPainter& painter, const ui::Shape& shape, const QPalette& palette) {
  const QRect rect = twipsToRect(shape.geometry());
  if (rect.isEmpty()) return;
  const QColor fill = resolveColour(shape.fillColour(), palette, Qt::black);
  const QColor border = resolveColour(shape.borderColour(), palette, Qt::black);
  painter.fillRect(rect, fill);
  if (border == fill) return;  // the outline lies inside the fill
  painter.setPen(border);
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect.adjusted(0, 0, -1, -1));
}

void paintLine(QPainter& painter, const ui::Line& line, const QPalette& palette) {
  painter.setPen(resolveColour(line.colour(), palette, Qt::black));
  painter.drawLine(twipsToPixels(line.x1()), twipsToPixels(line.y1()), twipsToPixels(line.x2()),
                   twipsToPixels(line.y2()));
}

}  // namespace

QPalette ChartWidget::facePalette(const QPalette& system) {
  const QColor face = system.color(QPalette::Button);
  if (!chartReadsOn(face)) return classicFacePalette();
  QPalette palette = system;  // its bevel too
  palette.setColor(QPalette::WindowText, readableText(system.color(QPalette::WindowText), face));
  palette.setColor(QPalette::Text,
                   readableText(system.color(QPalette::Text), system.color(QPalette::Base)));
  return palette;
}

ChartWidget::ChartWidget(ui::PictureBox& picture, std::vector<ui::Control*> children,
                         QWidget* parent)
    : QWidget(parent),
      picture_(picture),
      face_(facePalette(QApplication::palette(this))),
      zOrder_(std::move(children)) {
  setAttribute(Qt::WA_OpaquePaintEvent);
  repaintTimer_.setSingleShot(true);
  repaintTimer_.setInterval(kFrameMs);
  connect(&repaintTimer_, &QTimer::timeout, this, [this] { repaintDirty(); });
  for (ui::Control* child : zOrder_) {
    drawn_[child].pixels = pixelsOf(*child);
    if (child->kind() == ui::ControlKind::Label) {
      const auto& label = static_cast<const ui::Label&>(*child);
      drawn_[child].caption.setTextFormat(Qt::PlainText);
      drawn_[child].caption.setText(QString::fromStdString(label.caption()));
    }
    child->setObserver([this](ui::Control& c, ui::Property p) { childChanged(c, p); });
  }
}

// Where the child paints, in widget pixels; empty when it paints nothing.
QRect ChartWidget::pixelsOf(const ui::Control& child) const {
  if (!child.visible()) return {};
  QRect rect;
  switch (child.kind()) {
    case ui::ControlKind::Shape:
      rect = shapePixels(static_cast<const ui::Shape&>(child));
      break;
    case ui::ControlKind::Line:
      rect = linePixels(static_cast<const ui::Line&>(child));
      break;
    case ui::ControlKind::Label:
      rect = labelPixels(static_cast<const ui::Label&>(child));
      break;
    default:
      return {};
  }
  const int border = twipsToPixels(picture_.borderTwips());
  return rect.translated(border, border);
}

void ChartWidget::childChanged(ui::Control& child, ui::Property property) {
  if (property == ui::Property::ZOrder) {
    const auto it = std::find(zOrder_.begin(), zOrder_.end(), &child);
    if (it != zOrder_.end()) std::rotate(it, it + 1, zOrder_.end());
  }
  Drawn& drawn = drawn_[&child];
  const QRect now = pixelsOf(child);
  // A move of less than a pixel changes nothing on the screen.
  if (property == ui::Property::Geometry && now == drawn.pixels) return;
  if (property == ui::Property::Caption) {
    drawn.caption.setText(QString::fromStdString(static_cast<const ui::Label&>(child).caption()));
  }
  dirty_ |= drawn.pixels | now;
  drawn.pixels = now;
  if (!repaintTimer_.isActive()) repaintTimer_.start();
}

void ChartWidget::repaintDirty() {
  // One rectangle: Qt fills fast inside it, but slowly inside a region of many.
  // Children never paint the bevel.
  update(dirty_ & innerArea());
  dirty_ = {};
  if (figures_ && QAccessible::isActive()) {
    QAccessibleEvent event(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&event);
  }
}

QString ChartWidget::describeFigures() const {
  if (!figures_) return {};
  const ChartFigures figures = figures_();
  return QStringLiteral("%1 satellites, average C/N0 %2 dBHz")
      .arg(figures.satellites)
      .arg(figures.averageCno);
}

QRect ChartWidget::innerArea() const {
  return twipsToRect(picture_.borderTwips(), picture_.borderTwips(), picture_.scaleWidth(),
                     picture_.scaleHeight());
}

void ChartWidget::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.fillRect(event->rect(),
                   resolveColour(picture_.backColour(), face_, face_.color(QPalette::Button)));
  const QRect inner = innerArea();
  if (!inner.contains(event->rect())) qDrawWinPanel(&painter, rect(), face_, true);

  // Children stand in the inner area, their origin at its top-left corner.
  const int border = twipsToPixels(picture_.borderTwips());
  painter.setClipRect(inner);
  painter.translate(border, border);
  for (const ui::Control* child : zOrder_) {
    if (event->rect().intersects(drawn_.at(child).pixels)) paintChild(painter, *child);
  }
}

void ChartWidget::paintChild(QPainter& painter, const ui::Control& child) const {
  switch (child.kind()) {
    case ui::ControlKind::Shape:
      paintShape(painter, static_cast<const ui::Shape&>(child), face_);
      break;
    case ui::ControlKind::Line:
      paintLine(painter, static_cast<const ui::Line&>(child), face_);
      break;
    case ui::ControlKind::Label:
      paintLabel(painter, static_cast<const ui::Label&>(child));
      break;
    default:
      break;
  }
}

void ChartWidget::paintLabel(QPainter& painter, const ui::Label& label) const {
  const QRect rect = twipsToRect(label.geometry());
  if (label.opaque()) {
    painter.fillRect(rect, resolveColour(label.backColour(), face_, face_.color(QPalette::Button)));
  }
  const QFont& font = toQFont(label.font());
  const QStaticText& caption = drawn_.at(&label).caption;
  painter.setFont(font);
  painter.setPen(resolveColour(label.foreColour(), face_, face_.color(QPalette::WindowText)));
  // Not clipped to the box: the tiny numbers are wider than it with most fallback fonts.
  QPointF at = rect.topLeft();
  if (label.alignment() == ui::TextAlignment::Center) {
    at.rx() += (rect.width() - caption.size().width()) / 2;
  }
  painter.drawStaticText(at, caption);
}

}  // namespace gpsdo::qt
