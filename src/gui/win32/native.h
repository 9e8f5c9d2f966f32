#pragma once

#include <windows.h>

#include <string>

#include "peers.h"

// The system's window behind a control's peer.
class TWin32Peer {
 public:
  virtual ~TWin32Peer() = default;
  virtual HWND Handle() const = 0;
};

// The window handle behind a window's or control's peer, for the Win32
// backend and its tests (NativeHandle(control.Peer())).
inline HWND NativeHandle(const TControlPeer& peer) {
  return dynamic_cast<const TWin32Peer&>(peer).Handle();
}

namespace win32 {
// A window's text, as the system holds it, as UTF-16 and as UTF-8.
std::wstring WindowText(HWND hwnd);
std::string TextOf(HWND hwnd);
}  // namespace win32
