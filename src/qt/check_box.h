// SPDX-License-Identifier: BSD-3-Clause
#pragma once
// A check box that toggles on a click anywhere inside its rectangle, not only
// on the box and the caption's ink.

#include <QCheckBox>

namespace gpsdo::qt {

class CheckBox : public QCheckBox {
 public:
  using QCheckBox::QCheckBox;

 protected:
  bool hitButton(const QPoint& pos) const override;
};

}  // namespace gpsdo::qt
