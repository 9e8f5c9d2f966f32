// The keyboard of a window of ours, before a control sees it: Enter goes to
// the window first; Tab and Shift+Tab are the dialog manager's.
#include "win32.h"

namespace win32 {

namespace {

// Whether the last Enter pressed went past the dialog manager: its
// character goes the same way.
bool enterPassedBy = false;

bool IsEnter(const MSG& msg) {
  return msg.wParam == VK_RETURN && (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN ||
                                     msg.message == WM_CHAR || msg.message == WM_SYSCHAR);
}

bool Held(int key) {
  return GetKeyState(key) < 0;
}

unsigned ModifiersOf(const MSG& msg) {
  unsigned modifiers = 0;
  if (Held(VK_SHIFT)) modifiers |= pmShift;
  if (Held(VK_CONTROL)) modifiers |= pmCtrl;
  if (msg.message == WM_SYSKEYDOWN || Held(VK_MENU)) modifiers |= pmAlt;
  if (Held(VK_LWIN) || Held(VK_RWIN)) modifiers |= pmMeta;
  return modifiers;
}

}  // namespace

// A key the window took goes no further and makes no character. With Alt it
// is the system's key, and goes on to the control (which does nothing with
// it) past the dialog manager: held back, it would leave the system taking
// the release of Alt for Alt pressed alone and opening the window menu,
// which would then take the keys meant for the boxes.
bool PreTranslate(MSG& msg) {
  if (msg.message < WM_KEYFIRST || msg.message > WM_KEYLAST) return false;
  HWND top = GetAncestor(msg.hwnd, GA_ROOT);
  if (!IsWindowOfOurs(top)) return false;
  if (IsEnter(msg)) {
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
      const bool taken = KeyOfWindow(top, {TPeerKey::Enter, ModifiersOf(msg)});
      enterPassedBy = taken && msg.message == WM_SYSKEYDOWN;
      if (taken && !enterPassedBy) return true;
    }
    if (enterPassedBy) return false;
  }
  if (!IsDialogMessageW(top, &msg)) return false;
  RestoreDefaultLook(top);
  return true;
}

}  // namespace win32
