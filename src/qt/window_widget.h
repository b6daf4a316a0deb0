// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// The one window on Qt Widgets, built from the window model and its layout
// table: every control becomes its widget at its place, with its tooltip and
// in its tab order, and stays bound to the model while the window lives.

#include <QWidget>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "qt/chart_widget.h"
#include "ui/model/main_window.h"

namespace gpsdo::qt {

class WindowWidget : public QWidget {
 public:
  explicit WindowWidget(ui::MainWindow& model);
  ~WindowWidget() override;

  // The widget of a control by its model name; nullptr for the timer and the
  // chart's elements, which the chart paints.
  QWidget* widget(std::string_view name) const;

  // Where the satellite chart's figures come from, for assistive technology.
  void setChartFigures(std::function<ChartFigures()> figures);

  // Shows the window centred on its screen and paints it.
  void showCentred();

  // The window is closing; the close is never refused.
  std::function<void()> onClose;

 protected:
  void closeEvent(QCloseEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void build();
  QWidget* bindControl(ui::Control& control, const std::vector<ui::Control*>& chartChildren);
  void setTabOrder();
  void followFocus(QWidget* now);
  void paintNow();

  ui::MainWindow& model_;
  std::unordered_map<std::string, QWidget*> widgets_;
  std::unordered_map<QWidget*, ui::Control*> controls_;
  QMetaObject::Connection focusConnection_;
  bool painted_ = false;
};

}  // namespace gpsdo::qt
