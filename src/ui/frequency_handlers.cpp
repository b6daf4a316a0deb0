// SPDX-License-Identifier: BSD-3-Clause
#include "ui/frequency_handlers.h"

#include "device/decimal_number.h"

namespace gpsdo::ui {
namespace {

// Colours the field by the range check; true when the text is acceptable.
bool checkFrequencyField(TextBox& field, const NumberLocale& locale) {
  const bool acceptable = device::isAcceptableFrequency(field.text(), locale.decimalSeparator);
  field.setBackColour(acceptable ? acceptedFieldColour() : rejectedFieldColour());
  return acceptable;
}

}  // namespace

void findFreqClick(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  // The check stands first so that the field is recoloured even while the link gate is closed;
  // only the sending needs both.
  if (checkFrequencyField(w.Out1Freq, ctx.locale) && ctx.linkGateOpen()) {
    const char separator = ctx.locale.decimalSeparator;
    ctx.protocol.setOut1Frequency(w.Out1Freq.text(), separator);
    // Such a model gets the text of Out1Freq for its second output too, so Out2Freq is neither
    // checked nor read here.
    if (ctx.singleOutputModel()) ctx.protocol.setOut2Frequency(w.Out1Freq.text(), separator);
  }
  focusOut1FreqIfEnabled(w);
}

void findFreq2Click(WindowContext& ctx) {
  MainWindow& w = ctx.window;
  if (checkFrequencyField(w.Out2Freq, ctx.locale) && ctx.linkGateOpen()) {
    ctx.protocol.setOut2Frequency(w.Out2Freq.text(), ctx.locale.decimalSeparator);
  }
  if (w.Out2Freq.enabled()) w.Out2Freq.setFocus();
}

void out1FreqKeyPress(WindowContext& ctx, int characterCode) {
  // Other keys leave at once, so a half-typed frequency is not checked or coloured until Enter
  // (13).
  if (characterCode != kEnterKey) return;
  findFreqClick(ctx);
  focusOut1FreqIfEnabled(ctx.window);
}

void out1enClick(WindowContext& ctx) {
  // CheckBox::setValue stores the new value before it raises Click, so value() is already the
  // state asked for.
  if (ctx.linkGateOpen()) ctx.protocol.setOutputsEnabled(ctx.window.OUT1EN.value());
  focusOut1FreqIfEnabled(ctx.window);
}

}  // namespace gpsdo::ui
