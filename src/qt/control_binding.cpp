// SPDX-License-Identifier: BSD-3-Clause
#include "qt/control_binding.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

#include "qt/appearance.h"
#include "qt/caption_fit.h"
#include "qt/chart_widget.h"
#include "qt/check_box.h"
#include "qt/clickable_label.h"
#include "qt/frequency_edit.h"
#include "qt/twips.h"

namespace gpsdo::qt {
namespace {

using ui::Property;

QString toQString(const std::string& text) {
  return QString::fromStdString(text);
}

Qt::Alignment toQtAlignment(ui::TextAlignment alignment) {
  return alignment == ui::TextAlignment::Center ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The properties every kind shares.
void showCommon(QWidget& widget, const ui::Control& control, Property property) {
  switch (property) {
    case Property::Geometry:
      widget.setGeometry(twipsToRect(control.geometry()));
      break;
    case Property::Enabled:
      widget.setEnabled(control.enabled());
      break;
    case Property::Visible:
      widget.setHidden(!control.visible());
      break;
    case Property::Focus:
      widget.setFocus(Qt::OtherFocusReason);
      break;
    case Property::ZOrder:
      widget.raise();
      break;
    default:
      break;
  }
}

constexpr Property kCommonProperties[] = {Property::Geometry, Property::Enabled, Property::Visible};

// Shows the current state, then every change as it happens.
template <typename Widget, typename Model, typename Show>
void observe(Widget* widget, Model& model, std::initializer_list<Property> own, Show show) {
  for (Property p : kCommonProperties) show(*widget, model, p);
  for (Property p : own) show(*widget, model, p);
  model.setObserver(
      [widget, show](ui::Control& c, Property p) { show(*widget, static_cast<Model&>(c), p); });
}

void showLabelColours(QLabel& widget, const ui::Label& label) {
  const QPalette system = QApplication::palette(&widget);
  QPalette palette = system;
  const QColor back = resolveColour(label.backColour(), system, system.color(QPalette::Window));
  palette.setColor(QPalette::Window, back);
  // A disabled label keeps the system's greyed text, whatever its colour.
  QColor text = resolveColour(label.foreColour(), system, system.color(QPalette::WindowText));
  if (label.opaque() && label.backColour().role == ui::Colour::Role::Fixed) {
    text = readableText(text, back);
  }
  palette.setColor(QPalette::Active, QPalette::WindowText, text);
  palette.setColor(QPalette::Inactive, QPalette::WindowText, text);
  widget.setPalette(palette);
  widget.setAutoFillBackground(label.opaque() &&
                               label.backColour().role != ui::Colour::Role::Default);
}

void showLabel(ClickableLabel& widget, const ui::Label& label, Property property) {
  switch (property) {
    case Property::Geometry:
      widget.setAlignment(toQtAlignment(label.alignment()) | Qt::AlignTop);
      showCommon(widget, label, property);
      fitCaptionFont(widget, toQFont(label.font()), widget.text());
      break;
    case Property::Caption:
      widget.setText(toQString(label.caption()));
      fitCaptionFont(widget, toQFont(label.font()), widget.text());
      break;
    case Property::Colour:
      showLabelColours(widget, label);
      break;
    case Property::Border:
      widget.setFrameShape(label.border() == ui::BorderStyle::FixedSingle ? QFrame::Box
                                                                          : QFrame::NoFrame);
      fitCaptionFont(widget, toQFont(label.font()), widget.text());
      break;
    default:
      showCommon(widget, label, property);
  }
}

void showTextBox(FrequencyEdit& widget, const ui::TextBox& textBox, Property property) {
  const QSignalBlocker blocker(widget);
  switch (property) {
    case Property::Geometry:
      widget.setFont(toQFont(textBox.font()));
      showCommon(widget, textBox, property);
      break;
    case Property::Text:
      widget.showProgramText(toQString(textBox.text()));
      widget.setCursorPosition(0);
      break;
    case Property::Caret:
      widget.setCursorPosition(
          std::clamp(textBox.caret(), 0, static_cast<int>(widget.text().size())));
      break;
    case Property::Colour: {
      const QPalette system = QApplication::palette(&widget);
      QPalette palette = system;
      const QColor base = resolveColour(textBox.backColour(), system, system.color(QPalette::Base));
      palette.setColor(QPalette::Base, base);
      // White and red fields under a dark desktop theme would hide light text.
      if (textBox.backColour().role == ui::Colour::Role::Fixed) {
        palette.setColor(QPalette::Text, readableText(system.color(QPalette::Text), base));
      }
      widget.setPalette(palette);
      break;
    }
    default:
      showCommon(widget, textBox, property);
  }
}

// Check boxes and buttons take the window's font.
void fitToWindowFont(QAbstractButton& widget) {
  fitCaptionFont(widget, widget.parentWidget()->font(), widget.text());
}

void showCheckBox(QCheckBox& widget, const ui::CheckBox& checkBox, Property property) {
  const QSignalBlocker blocker(widget);
  switch (property) {
    case Property::Caption:
      widget.setText(toQString(checkBox.caption()));
      fitToWindowFont(widget);
      break;
    case Property::Value:
      widget.setChecked(checkBox.checked());
      break;
    case Property::Geometry:
      showCommon(widget, checkBox, property);
      fitToWindowFont(widget);
      break;
    default:
      showCommon(widget, checkBox, property);
  }
}

// The model's list only grows by one entry at a time or is cleared, and says
// so each time: the new entries are added, not the whole list again, so a
// scan that lists n devices costs n additions rather than n * n.
void showEntries(QComboBox& widget, const ui::ComboBox& comboBox) {
  const auto& entries = comboBox.entries();
  const auto shown = static_cast<std::size_t>(widget.count());
  if (entries.size() < shown) widget.clear();
  for (auto i = static_cast<std::size_t>(widget.count()); i < entries.size(); ++i) {
    widget.addItem(toQString(entries[i]));
  }
  widget.setCurrentIndex(comboBox.selectedIndex());
}

void showComboBox(QComboBox& widget, const ui::ComboBox& comboBox, Property property) {
  const QSignalBlocker blocker(widget);
  switch (property) {
    case Property::Entries:
      showEntries(widget, comboBox);
      break;
    case Property::Selection:
      widget.setCurrentIndex(comboBox.selectedIndex());
      break;
    default:
      showCommon(widget, comboBox, property);
  }
}

void showButton(QPushButton& widget, const ui::Button& button, Property property) {
  if (property == Property::Caption) {
    widget.setText(toQString(button.caption()));
  } else {
    showCommon(widget, button, property);
  }
  if (property == Property::Caption || property == Property::Geometry) fitToWindowFont(widget);
}

}  // namespace

QString picturePath(const std::string& picture) {
  return QStringLiteral(":/gpsdo/") + toQString(picture) + QStringLiteral(".png");
}

QString picturePathFor(const std::string& picture, const QPalette& palette) {
  if (isDark(palette)) {
    const QString dark = picturePath(picture + "_dark");
    if (QFile::exists(dark)) return dark;
  }
  return picturePath(picture);
}

QPixmap loadPicture(const QString& path) {
  // Told the format and not to guess it, the reader takes Qt's own PNG reader
  // rather than loading every image plugin installed to ask each one.
  QImageReader reader(path, "png");
  reader.setAutoDetectImageFormat(false);
  return QPixmap::fromImage(reader.read());
}

QWidget* bindLabel(ui::Label& label, QWidget* parent) {
  auto* widget = new ClickableLabel(parent);
  widget->setTextFormat(Qt::PlainText);
  // A framed QLabel indents its text by half an "x", which pushes it out of
  // the bottom of a one-line label; the frame alone should move the text.
  widget->setIndent(0);
  widget->setFocusPolicy(Qt::NoFocus);
  widget->onClicked = [&label] { label.userClick(); };
  observe(widget, label, {Property::Caption, Property::Colour, Property::Border}, showLabel);
  return widget;
}

QWidget* bindTextBox(ui::TextBox& textBox, QWidget* parent) {
  auto* widget = new FrequencyEdit(parent);
  widget->setTypingLimit(textBox.maxLength());
  widget->setAlignment(toQtAlignment(textBox.alignment()) | Qt::AlignVCenter);
  widget->onCharacter = [&textBox](int code) { textBox.userKeyPress(code); };
  QObject::connect(widget, &QLineEdit::textEdited, widget,
                   [&textBox](const QString& text) { textBox.userEdited(text.toStdString()); });
  QObject::connect(widget, &QLineEdit::cursorPositionChanged, widget,
                   [&textBox](int, int position) { textBox.userMovedCaret(position); });
  observe(widget, textBox, {Property::Text, Property::Colour}, showTextBox);
  return widget;
}

QWidget* bindCheckBox(ui::CheckBox& checkBox, QWidget* parent) {
  auto* widget = new CheckBox(parent);
  QObject::connect(widget, &QCheckBox::clicked, widget, [widget, &checkBox] {
    checkBox.userClick();
    // The handler may have set the value back; show what the model holds.
    showCheckBox(*widget, checkBox, Property::Value);
  });
  observe(widget, checkBox, {Property::Caption, Property::Value}, showCheckBox);
  return widget;
}

QWidget* bindComboBox(ui::ComboBox& comboBox, QWidget* parent) {
  auto* widget = new QComboBox(parent);
  widget->setEditable(false);
  QObject::connect(widget, &QComboBox::activated, widget, [widget, &comboBox](int index) {
    comboBox.userSelect(index);
    showComboBox(*widget, comboBox, Property::Selection);
  });
  observe(widget, comboBox, {Property::Entries}, showComboBox);
  return widget;
}

QWidget* bindButton(ui::Button& button, QWidget* parent) {
  auto* widget = new QPushButton(parent);
  widget->setAutoDefault(false);
  QObject::connect(widget, &QPushButton::clicked, widget, [&button] { button.userClick(); });
  observe(widget, button, {Property::Caption}, showButton);
  return widget;
}

QWidget* bindImage(ui::Image& image, QWidget* parent) {
  auto* widget = new ClickableLabel(parent);
  widget->setPixmap(loadPicture(picturePathFor(image.picture(), QApplication::palette(widget))));
  widget->setFocusPolicy(Qt::NoFocus);
  widget->onClicked = [&image] { image.userClick(); };
  observe(widget, image, {}, showCommon);
  return widget;
}

QWidget* bindPictureBox(ui::PictureBox& picture, std::vector<ui::Control*> children,
                        QWidget* parent) {
  auto* widget = new ChartWidget(picture, std::move(children), parent);
  widget->setFocusPolicy(Qt::TabFocus);
  observe(widget, picture, {}, [](QWidget& w, const ui::PictureBox& p, Property property) {
    if (property == Property::Colour) w.update();
    showCommon(w, p, property);
  });
  return widget;
}

}  // namespace gpsdo::qt
