// SPDX-License-Identifier: BSD-3-Clause
#include "qt/check_box.h"

namespace gpsdo::qt {

bool CheckBox::hitButton(const QPoint& pos) const {
  return rect().contains(pos);
}

}  // namespace gpsdo::qt
