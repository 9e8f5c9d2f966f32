#pragma once

#include <windows.h>

#include "controls.h"
#include "peers.h"

// The system's window behind a control's peer.
class TWin32Peer {
 public:
  virtual ~TWin32Peer() = default;
  virtual HWND Handle() const = 0;
};

// The window handle behind a control, for the Win32 backend and its tests.
inline HWND NativeHandle(const TControl& control) {
  return dynamic_cast<const TWin32Peer&>(control.Peer()).Handle();
}
