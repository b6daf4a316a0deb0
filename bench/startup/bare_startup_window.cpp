// SPDX-License-Identifier: BSD-3-Clause
// The floor for the startup measurement: a plain Qt window of the program's
// size with about as many widgets of the same kinds (labels, fields, buttons,
// check boxes, two drop-down lists, a framed picture and its small labels),
// printing the monotonic time of its first paint as the program does with
// --report-startup.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>
#include <type_traits>

namespace {

class FirstPaint : public QObject {
 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && at_ == 0) {
      at_ = std::chrono::steady_clock::now().time_since_epoch().count();
      QTimer::singleShot(0, this, [this] {
        std::printf("first paint at monotonic %lld ns\n", static_cast<long long>(at_));
        std::fflush(stdout);
      });
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  long long at_ = 0;
};

template <typename Widget>
void place(QWidget& parent, const QString& text, int x, int y, int width, int height) {
  auto* widget = new Widget(&parent);
  if constexpr (std::is_same_v<Widget, QComboBox>) {
    widget->addItem(text);
  } else if constexpr (!std::is_same_v<Widget, QFrame>) {
    widget->setText(text);
  }
  widget->setGeometry(x, y, width, height);
  widget->setToolTip(text);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  FirstPaint firstPaint;
  app.installEventFilter(&firstPaint);
  QWidget window;
  window.setWindowTitle(QStringLiteral("bare window"));
  window.setFixedSize(500, 600);
  for (int row = 0; row < 7; ++row) {  // captions and their values
    place<QLabel>(window, QStringLiteral("Caption %1").arg(row), 13, 13 + 27 * row, 93, 18);
    place<QLabel>(window, QStringLiteral("Value %1").arg(row), 121, 13 + 27 * row, 230, 18);
  }
  for (int output = 0; output < 2; ++output) {  // two frequency rows
    const int y = 208 + 65 * output;
    place<QLabel>(window, QStringLiteral("OUT%1").arg(output + 1), 13, y + 8, 40, 18);
    place<QLineEdit>(window, QStringLiteral("1000000000"), 60, y, 153, 32);
    place<QLabel>(window, QStringLiteral("Hz"), 220, y + 8, 26, 18);
    place<QPushButton>(window, QStringLiteral("Set"), 243, y, 67, 32);
    place<QCheckBox>(window, QStringLiteral("Low power"), 320, y + 20, 93, 18);
  }
  for (int option = 0; option < 4; ++option) {
    place<QCheckBox>(window, QStringLiteral("Option %1").arg(option), 13 + 150 * (option / 2),
                     317 + 33 * (option % 2), 129, 18);
  }
  place<QFrame>(window, {}, 13, 385, 372, 100);
  for (int line = 0; line < 5; ++line) {  // the chart's small labels
    place<QLabel>(window, QString::number(10 * (line + 1)), 15, 470 - 18 * line, 12, 10);
  }
  for (int system = 0; system < 5; ++system) {
    place<QCheckBox>(window, QStringLiteral("System %1").arg(system), 396, 385 + 21 * system, 100,
                     16);
  }
  place<QLabel>(window, QStringLiteral("Model"), 13, 504, 100, 18);
  place<QComboBox>(window, QStringLiteral("Portable"), 121, 500, 133, 24);
  place<QComboBox>(window, QStringLiteral("Serial"), 121, 62, 180, 24);
  place<QPushButton>(window, QStringLiteral("Diagnostics"), 13, 541, 133, 28);
  place<QPushButton>(window, QStringLiteral("Factory reset"), 167, 541, 133, 28);
  window.show();
  return QApplication::exec();
}
