#pragma once

#include <QWidget>

#include "forms.h"

// The toolkit's widget behind a control, for the layer's own code and its
// tests.
template <class W = QWidget>
W* NativeWidget(const TControl& control) {
  return static_cast<W*>(static_cast<QWidget*>(control.Handle()));
}
