// The keyboard of a window of ours, before a control sees it: plain Enter is
// the window's if it takes it; Tab and Shift+Tab are the dialog manager's.
#include "win32.h"

namespace win32 {

namespace {

bool IsEnter(const MSG& msg) {
  return msg.wParam == VK_RETURN && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN ||
                                     msg.message == WM_CHAR || msg.message == WM_SYSCHAR);
}

bool WithModifier(const MSG& msg) {
  return msg.message == WM_SYSKEYDOWN || msg.message == WM_SYSCHAR || GetKeyState(VK_SHIFT) < 0 ||
         GetKeyState(VK_CONTROL) < 0 || GetKeyState(VK_MENU) < 0;
}

}  // namespace

// Enter with Shift, Ctrl or Alt passes by and goes to the control as an
// ordinary key, which does nothing with it. It is not held back: after an
// Alt+Enter that the window never saw, the system would take the release of
// Alt for Alt pressed alone and open the window menu, which would then take
// the keys meant for the boxes.
bool PreTranslate(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND top = GetAncestor(msg.hwnd, GA_ROOT);
  if (!IsWindowOfOurs(top)) return false;
  if (IsEnter(msg)) {
    if (WithModifier(msg)) return false;
    // A key the window took makes no character either.
    if (msg.message == WM_KEYDOWN && PressEnter(top)) return true;
  }
  if (!IsDialogMessageW(top, &msg)) return false;
  RestoreDefaultLook(top);
  return true;
}

}  // namespace win32
