#pragma once

#include <QWidget>

#include "peers.h"

// Qt's widget behind a control's peer.
class TQtPeer {
 public:
  virtual ~TQtPeer() = default;
  virtual QWidget* Widget() const = 0;
};

// The widget behind a window's or control's peer, for the Qt backend and its
// tests (NativeWidget(control.Peer())).
template <class W = QWidget>
W* NativeWidget(const TControlPeer& peer) {
  return static_cast<W*>(dynamic_cast<const TQtPeer&>(peer).Widget());
}
