#pragma once
// The picture box of the satellite chart: a sunken 2-pixel bevel and the
// shapes, lines and labels inside it, painted from the model as they stand.

#include <QWidget>
#include <vector>

#include "ui/model/controls.h"

namespace gpsdo::qt {

class ChartWidget : public QWidget {
 public:
  // The children are observed from here on; the widget must not outlive them.
  ChartWidget(ui::PictureBox& picture, std::vector<ui::Control*> children, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void childChanged(ui::Control& child, ui::Property property);
  void paintChild(QPainter& painter, const ui::Control& child) const;

  ui::PictureBox& picture_;
  std::vector<ui::Control*> zOrder_;  // back to front
};

}  // namespace gpsdo::qt
