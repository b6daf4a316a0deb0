// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The picture box of the satellite chart: a sunken 2-pixel bevel and the
// shapes, lines and labels inside it, painted from the model as they stand.
// A change repaints only the rectangle around the old and new places of what
// changed, and the changes of one message are painted together, at most once
// a frame.

#include <QPalette>
#include <QStaticText>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <unordered_map>
#include <vector>

#include "ui/model/controls.h"

namespace gpsdo::qt {

struct ChartFigures {
  int satellites = 0;
  int averageCno = 0;  // dBHz
};

class ChartWidget : public QWidget {
 public:
  // The children are observed from here on; the widget must not outlive them.
  ChartWidget(ui::PictureBox& picture, std::vector<ui::Control*> children, QWidget* parent);

  // The chart's face and text under the system's palette: its button face,
  // unless the bars or the grid lines would read worse on it than on the
  // classic silver face the chart's colours were chosen for (dark palettes);
  // then that silver face.
  static QPalette facePalette(const QPalette& system);

  // Where the chart's figures come from, for its accessible description.
  void setFigures(std::function<ChartFigures()> figures) { figures_ = std::move(figures); }
  // "12 satellites, average C/N0 38 dBHz"; empty without a source.
  QString describeFigures() const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Drawn {
    QRect pixels;         // where the child stands on the screen, in widget pixels
    QStaticText caption;  // a label's text, laid out once
  };

  void childChanged(ui::Control& child, ui::Property property);
  void repaintDirty();
  QRect pixelsOf(const ui::Control& child) const;
  QRect innerArea() const;  // inside the bevel, in widget pixels
  void paintChild(QPainter& painter, const ui::Control& child) const;
  void paintLabel(QPainter& painter, const ui::Label& label) const;

  ui::PictureBox& picture_;
  const QPalette face_;
  std::vector<ui::Control*> zOrder_;  // back to front
  std::unordered_map<const ui::Control*, Drawn> drawn_;
  QRect dirty_;  // what waits for the next paint
  QTimer repaintTimer_;
  std::function<ChartFigures()> figures_;
};

}  // namespace gpsdo::qt
