#pragma once

#include <QWidget>

#include "controls.h"
#include "peers.h"

// Qt's widget behind a control's peer.
class TQtPeer {
 public:
  virtual ~TQtPeer() = default;
  virtual QWidget* Widget() const = 0;
};

// The toolkit's widget behind a control, for the Qt backend and its tests.
template <class W = QWidget>
W* NativeWidget(const TControl& control) {
  return static_cast<W*>(dynamic_cast<const TQtPeer&>(control.Peer()).Widget());
}
