// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// One widget per control of the window model. Each bind* makes the widget,
// shows the control's current state on it, observes the control so that every
// later change shows at once, and forwards the user's actions to the control's
// user* entry points. Program changes never come back as user actions: signals
// are blocked while a change is applied, and only user-only signals are used.

#include <QPalette>
#include <QPixmap>
#include <QWidget>
#include <vector>

#include "ui/model/controls.h"

namespace gpsdo::qt {

QWidget* bindLabel(ui::Label& label, QWidget* parent);
QWidget* bindTextBox(ui::TextBox& textBox, QWidget* parent);
QWidget* bindCheckBox(ui::CheckBox& checkBox, QWidget* parent);
QWidget* bindComboBox(ui::ComboBox& comboBox, QWidget* parent);
QWidget* bindButton(ui::Button& button, QWidget* parent);
QWidget* bindImage(ui::Image& image, QWidget* parent);
// The chart's shapes, lines and labels are painted by the picture's widget.
QWidget* bindPictureBox(ui::PictureBox& picture, std::vector<ui::Control*> children,
                        QWidget* parent);

// Qt resource path of a picture of the model.
QString picturePath(const std::string& picture);
// The same, or its variant for dark desktop themes where there is one.
QString picturePathFor(const std::string& picture, const QPalette& palette);
// The picture at a path from these two; they are all PNG.
QPixmap loadPicture(const QString& path);

}  // namespace gpsdo::qt
