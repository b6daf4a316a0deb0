// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A one-line text box that reports each typed character's code before the
// text changes (Enter as 13), as a KeyPress handler expects.

#include <QLineEdit>
#include <functional>

namespace gpsdo::qt {

inline constexpr int kEnterCharacterCode = 13;

class FrequencyEdit : public QLineEdit {
 public:
  explicit FrequencyEdit(QWidget* parent = nullptr);

  std::function<void(int)> onCharacter;

  // The typing limit. Text set by the program may be longer; typing then
  // cannot lengthen it, but deleting works.
  void setTypingLimit(int characters);
  void showProgramText(const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void followLength();
  int typingLimit_ = 0;
};

}  // namespace gpsdo::qt
