// SPDX-License-Identifier: BSD-3-Clause
#include "qt/window_widget.h"

#include <QApplication>
#include <QCloseEvent>
#include <QIcon>
#include <QScreen>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <climits>
#include <utility>
#include <vector>

#include "qt/accessible_names.h"
#include "qt/accessible_widgets.h"
#include "qt/appearance.h"
#include "qt/control_binding.h"
#include "qt/timer_binding.h"
#include "qt/twips.h"
#include "ui/model/layout.h"

namespace gpsdo::qt {
namespace {

constexpr std::string_view kChartContainer = "PicSat";
// How long showing the window waits for the window system to map it.
constexpr int kExposeWaitMs = 500;

// Members 1 and up of a control array take member 0's design.
const ui::ControlSpec* designOf(const std::string& name) {
  if (const ui::ControlSpec* design = ui::findControlSpec(name)) return design;
  const std::size_t bracket = name.find('(');
  if (bracket == std::string::npos) return nullptr;
  return ui::findControlSpec(name.substr(0, bracket) + "(0)");
}

bool inChart(const ui::Control& control) {
  const ui::ControlSpec* design = designOf(control.name());
  return design != nullptr && design->container == kChartContainer;
}

void describeForAssistiveTechnology(QWidget& widget, const ui::Control& control) {
  widget.setObjectName(QString::fromStdString(control.name()));
  const AccessibleText* text = accessibleTextOf(control.name());
  if (text == nullptr) return;
  widget.setAccessibleName(
      QString::fromUtf8(text->name.data(), static_cast<int>(text->name.size())));
  if (!text->description.empty()) {
    widget.setAccessibleDescription(
        QString::fromUtf8(text->description.data(), static_cast<int>(text->description.size())));
  }
  if (text->tabStop) widget.setFocusPolicy(Qt::TabFocus);
}

QIcon makeWindowIcon() {
  QIcon icon;
  icon.addPixmap(loadPicture(picturePath("icon32")));
  icon.addPixmap(loadPicture(picturePath("icon16")));
  return icon;
}

}  // namespace

WindowWidget::WindowWidget(ui::MainWindow& model)
    : QWidget(nullptr, Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                           Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      model_(model) {
  const ui::WindowSpec& design = ui::windowSpec();
  setWindowTitle(QString::fromStdString(model_.caption));
  setWindowIcon(makeWindowIcon());
  setFont(toQFont(design.font));
  installAccessibleFactory();
  setFixedSize(twipsToPixels(design.clientWidth), twipsToPixels(design.clientHeight));
  build();
  setTabOrder();
  focusConnection_ = connect(qApp, &QApplication::focusChanged, this,
                             [this](QWidget*, QWidget* now) { followFocus(now); });
}

WindowWidget::~WindowWidget() {
  // Destroying the children moves the focus; this object is half gone by then.
  disconnect(focusConnection_);
  // The model may outlive the widgets it reports to.
  for (ui::Control* control : model_.controls()) control->setObserver(nullptr);
}

void WindowWidget::build() {
  std::vector<ui::Control*> chartChildren;
  for (ui::Control* control : model_.controls()) {
    if (inChart(*control)) chartChildren.push_back(control);
  }
  for (ui::Control* control : model_.controls()) {
    if (inChart(*control)) continue;
    QWidget* widget = bindControl(*control, chartChildren);
    if (widget == nullptr) continue;
    widget->setToolTip(QString::fromStdString(control->toolTip()));
    describeForAssistiveTechnology(*widget, *control);
    widgets_[control->name()] = widget;
    controls_[widget] = control;
  }
}

QWidget* WindowWidget::bindControl(ui::Control& control,
                                   const std::vector<ui::Control*>& chartChildren) {
  switch (control.kind()) {
    case ui::ControlKind::Label:
      return bindLabel(static_cast<ui::Label&>(control), this);
    case ui::ControlKind::TextBox:
      return bindTextBox(static_cast<ui::TextBox&>(control), this);
    case ui::ControlKind::CheckBox:
      return bindCheckBox(static_cast<ui::CheckBox&>(control), this);
    case ui::ControlKind::ComboBox:
      return bindComboBox(static_cast<ui::ComboBox&>(control), this);
    case ui::ControlKind::Button:
      return bindButton(static_cast<ui::Button&>(control), this);
    case ui::ControlKind::Image:
      return bindImage(static_cast<ui::Image&>(control), this);
    case ui::ControlKind::PictureBox:
      return bindPictureBox(static_cast<ui::PictureBox&>(control), chartChildren, this);
    case ui::ControlKind::Timer:
      new TimerBinding(static_cast<ui::PeriodicTimer&>(control), this);
      return nullptr;
    case ui::ControlKind::Shape:
    case ui::ControlKind::Line:
      return nullptr;
  }
  return nullptr;
}

void WindowWidget::setTabOrder() {
  std::vector<std::pair<int, QWidget*>> order;
  std::vector<QWidget*> unnumbered;  // the logo: reachable last
  for (const auto& [widget, control] : controls_) {
    if (widget->focusPolicy() == Qt::NoFocus) continue;
    if (control->tabIndex() >= 0) {
      order.emplace_back(control->tabIndex(), widget);
    } else {
      unnumbered.push_back(widget);
    }
  }
  std::sort(order.begin(), order.end());
  for (QWidget* widget : unnumbered) order.emplace_back(INT_MAX, widget);
  for (std::size_t i = 1; i < order.size(); ++i) {
    QWidget::setTabOrder(order[i - 1].second, order[i].second);
  }
}

void WindowWidget::setChartFigures(std::function<ChartFigures()> figures) {
  static_cast<ChartWidget*>(widget(kChartContainer))->setFigures(std::move(figures));
}

void WindowWidget::followFocus(QWidget* now) {
  const auto it = controls_.find(now);
  if (it != controls_.end()) it->second->userFocused();
}

QWidget* WindowWidget::widget(std::string_view name) const {
  const auto it = widgets_.find(std::string(name));
  return it == widgets_.end() ? nullptr : it->second;
}

void WindowWidget::showCentred() {
  if (const QScreen* screen = this->screen()) {
    QRect frame(QPoint(), size());
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
  }
  show();
  paintNow();
}

// The load goes on after showing the window, with device requests and pauses;
// a shown window is painted at once, not when the load has finished.
void WindowWidget::paintNow() {
  QTimer deadline;
  deadline.setSingleShot(true);
  deadline.start(kExposeWaitMs);
  while (!windowHandle()->isExposed() && deadline.isActive()) {
    // The user's input waits for the load, as it would without this.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents |
                                    QEventLoop::WaitForMoreEvents);
  }
  // Exposing the window paints it where the window system asks for the
  // exposed region; painting it again would only repeat the work.
  if (windowHandle()->isExposed() && !painted_) repaint();
}

void WindowWidget::paintEvent(QPaintEvent* event) {
  painted_ = true;
  QWidget::paintEvent(event);
}

void WindowWidget::closeEvent(QCloseEvent* event) {
  if (onClose) onClose();
  event->accept();
}

}  // namespace gpsdo::qt
