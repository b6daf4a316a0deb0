// SPDX-License-Identifier: BSD-3-Clause
#include "qt/frequency_edit.h"

#include <QKeyEvent>
#include <algorithm>

namespace gpsdo::qt {
namespace {

// QLineEdit's own "no limit".
constexpr int kUnlimited = 32767;

int characterCode(const QKeyEvent& event) {
  if (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) return kEnterCharacterCode;
  const QString text = event.text();
  return text.isEmpty() ? 0 : text.at(0).unicode();
}

}  // namespace

FrequencyEdit::FrequencyEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, [this] { followLength(); });
}

void FrequencyEdit::setTypingLimit(int characters) {
  typingLimit_ = characters;
  followLength();
}

// QLineEdit cuts any text to its maximum length, so the maximum stretches to
// what the program shows and shrinks back as the user deletes.
void FrequencyEdit::showProgramText(const QString& text) {
  if (typingLimit_ > 0) setMaxLength(std::max<int>(typingLimit_, static_cast<int>(text.size())));
  setText(text);
}

void FrequencyEdit::followLength() {
  const int limit = typingLimit_ > 0 ? typingLimit_ : kUnlimited;
  setMaxLength(std::max<int>(limit, static_cast<int>(text().size())));
}

void FrequencyEdit::keyPressEvent(QKeyEvent* event) {
  const int code = characterCode(*event);
  if (code != 0 && onCharacter) onCharacter(code);
  QLineEdit::keyPressEvent(event);
}

}  // namespace gpsdo::qt
