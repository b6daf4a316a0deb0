// SPDX-License-Identifier: BSD-3-Clause
#include "qt/accessible_widgets.h"

#include <QAccessible>
#include <QAccessibleWidget>

#include "qt/accessible_names.h"
#include "qt/chart_widget.h"
#include "qt/clickable_label.h"

namespace gpsdo::qt {
namespace {

// Supplies Qt's accessibility layer with interfaces for clickable labels and the chart.
// installAccessibleFactory registers makeInterface, which picks the class from the object's type.
// Whether a label is a button with a press action or static text depends on what accessibleTextOf
// holds for its object name, while the chart answers with its figures.
class LabelAccessible : public QAccessibleWidget {
 public:
  explicit LabelAccessible(ClickableLabel* label) : QAccessibleWidget(label) {}

  QAccessible::Role role() const override {
    return pressable() ? QAccessible::Button : QAccessible::StaticText;
  }

  QString text(QAccessible::Text t) const override {
    const QString shown = label()->text().trimmed();
    // The shown text stands in for a missing name; a name that was set comes from the base class.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) return shown;
    if (t == QAccessible::Value) return shown;
    return QAccessibleWidget::text(t);
  }

  QStringList actionNames() const override {
    QStringList names = QAccessibleWidget::actionNames();
    if (pressable()) names.prepend(pressAction());
    return names;
  }

  void doAction(const QString& action) override {
    // A press that cannot be carried out, as on a disabled label, goes on to the base class like
    // other actions.
    if (action == pressAction() && pressable() && label()->isEnabled() && label()->onClicked) {
      label()->onClicked();
      return;
    }
    QAccessibleWidget::doAction(action);
  }

 private:
  ClickableLabel* label() const { return static_cast<ClickableLabel*>(widget()); }
  // Asked each time: the interface may be made before the widget is named.
  bool pressable() const {
    const AccessibleText* text = accessibleTextOf(widget()->objectName().toStdString());
    return text != nullptr && text->pressable;
  }
};

class ChartAccessible : public QAccessibleWidget {
 public:
  explicit ChartAccessible(ChartWidget* chart) : QAccessibleWidget(chart, QAccessible::Chart) {}

  QString text(QAccessible::Text t) const override {
    if (t == QAccessible::Description) {
      const QString figures = static_cast<ChartWidget*>(widget())->describeFigures();
      // Without figures the description is left to the base class.
      if (!figures.isEmpty()) return figures;
    }
    return QAccessibleWidget::text(t);
  }
};

QAccessibleInterface* makeInterface(const QString&, QObject* object) {
  if (auto* chart = dynamic_cast<ChartWidget*>(object)) return new ChartAccessible(chart);
  if (auto* label = dynamic_cast<ClickableLabel*>(object)) return new LabelAccessible(label);
  // Null tells Qt to try other factories for this object.
  return nullptr;
}

}  // namespace

void installAccessibleFactory() {
  static bool installed = false;
  if (installed) return;
  QAccessible::installFactory(makeInterface);
  installed = true;
}

}  // namespace gpsdo::qt
