// The window tests' driver on the Win32 backend: keys and clicks posted to
// the controls with the keyboard state they need, and the message box read
// from its dialog while it is up (a timer of the thread runs in the box's
// own message loop).
#include "driver.h"

#include <windows.h>

#include <chrono>
#include <thread>

#include "application.h"
#include "native.h"
#include "utf16.h"

namespace driver {

namespace {

using win32::TextOf;
using win32::WindowText;

// Handles the window system's messages until done, for up to 10 s.
bool WaitUntil(const std::function<bool()>& done) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (std::chrono::steady_clock::now() < until) {
    Application->ProcessMessages();
    if (done()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return false;
}

std::wstring ClassOf(HWND hwnd) {
  wchar_t name[64] = {};
  GetClassNameW(hwnd, name, 64);
  return name;
}

// Sets the thread's view of Shift, Ctrl, Alt and the Windows key, as a real
// key press would.
void HoldModifiers(unsigned modifiers) {
  BYTE keys[256] = {};
  GetKeyboardState(keys);
  auto set = [&](int key, bool down) { keys[key] = down ? 0x80 : 0; };
  set(VK_SHIFT, modifiers & kShift);
  set(VK_LSHIFT, modifiers & kShift);
  set(VK_CONTROL, modifiers & kCtrl);
  set(VK_LCONTROL, modifiers & kCtrl);
  set(VK_MENU, modifiers & kAlt);
  set(VK_LMENU, modifiers & kAlt);
  set(VK_LWIN, modifiers & kMeta);
  SetKeyboardState(keys);
}

// A key's down and up messages, as the keyboard would send them to hwnd.
void PostKey(HWND hwnd, UINT key, bool extended, bool alt) {
  const UINT scan = MapVirtualKeyW(key, MAPVK_VK_TO_VSC);
  LPARAM down =
      1 | static_cast<LPARAM>(scan) << 16 | (extended ? 1 << 24 : 0) | (alt ? 1 << 29 : 0);
  LPARAM up = down | 1 << 30 | static_cast<LPARAM>(1u << 31);
  PostMessageW(hwnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key, down);
  PostMessageW(hwnd, alt ? WM_SYSKEYUP : WM_KEYUP, key, up);
}

}  // namespace

bool ShowAndWait(TForm& form) {
  form.Show();
  HWND hwnd = NativeHandle(form.Peer());
  return WaitUntil([hwnd] { return IsWindowVisible(hwnd) && GetActiveWindow() == hwnd; });
}

void PressKey(TControl& target, Key key, unsigned modifiers) {
  HWND hwnd = NativeHandle(target.Peer());
  SetFocus(hwnd);
  UINT vk = VK_RETURN;
  bool extended = false;
  switch (key) {
    case Key::Return:
      vk = VK_RETURN;
      break;
    case Key::KeypadEnter:
      vk = VK_RETURN;
      extended = true;
      break;
    case Key::Tab:
      vk = VK_TAB;
      break;
    case Key::Escape:
      vk = VK_ESCAPE;
      break;
  }
  HoldModifiers(modifiers);
  PostKey(GetFocus() != nullptr ? GetFocus() : hwnd, vk, extended, modifiers & kAlt);
  Application->ProcessMessages();
  HoldModifiers(kNone);
}

void Click(TButton& button) {
  HWND hwnd = NativeHandle(button.Peer());
  RECT r{};
  GetClientRect(hwnd, &r);
  const LPARAM at = MAKELPARAM(r.right / 2, r.bottom / 2);
  PostMessageW(hwnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
  PostMessageW(hwnd, WM_LBUTTONUP, 0, at);
  Application->ProcessMessages();
}

void ProcessEvents() {
  Application->ProcessMessages();
}

void MinimizeAndRestore(TForm& form) {
  HWND hwnd = NativeHandle(form.Peer());
  // As the title bar's button and the task bar do it.
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_MINIMIZE, 0);
  WaitUntil([hwnd] { return IsIconic(hwnd) != FALSE; });
  PostMessageW(hwnd, WM_SYSCOMMAND, SC_RESTORE, 0);
  WaitUntil([hwnd] { return !IsIconic(hwnd) && GetActiveWindow() == hwnd; });
}

ShownFont FontOf(const TControl& control) {
  HWND hwnd = NativeHandle(control.Peer());
  auto font = reinterpret_cast<HFONT>(SendMessageW(hwnd, WM_GETFONT, 0, 0));
  ShownFont shown;
  LOGFONTW logFont{};
  if (font == nullptr || GetObjectW(font, sizeof logFont, &logFont) == 0) return shown;
  HDC dc = GetDC(hwnd);
  HGDIOBJ old = SelectObject(dc, font);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  SelectObject(dc, old);
  ReleaseDC(hwnd, dc);
  shown.family = Narrow(face);
  shown.characterHeight = metrics.tmHeight - metrics.tmInternalLeading;
  shown.cyrillic = metrics.tmCharSet == RUSSIAN_CHARSET;
  // The flag's name says the opposite of what it means.
  shown.fixedPitch = (metrics.tmPitchAndFamily & TMPF_FIXED_PITCH) == 0;
  switch (logFont.lfQuality) {
    case DRAFT_QUALITY:
      shown.quality = TFontQuality::fqDraft;
      break;
    case PROOF_QUALITY:
      shown.quality = TFontQuality::fqProof;
      break;
    case NONANTIALIASED_QUALITY:
      shown.quality = TFontQuality::fqNonAntialiased;
      break;
    case ANTIALIASED_QUALITY:
      shown.quality = TFontQuality::fqAntialiased;
      break;
    default:
      shown.quality = TFontQuality::fqDefault;
  }
  return shown;
}

namespace {

// The live region notices the system passed on, of the control's client
// area (what a backend raises), and of the driver's own end marker.
constexpr LONG kEndMarker = 1;  // an object id of the application's own
struct LiveRegionNotices {
  HWND control = nullptr;
  bool announced = false;
  bool ended = false;
};
LiveRegionNotices notices;

void CALLBACK OnLiveRegionChanged(HWINEVENTHOOK, DWORD, HWND hwnd, LONG object, LONG child, DWORD,
                                  DWORD) {
  if (hwnd != notices.control || child != CHILDID_SELF) return;
  if (object == OBJID_CLIENT && !notices.ended) notices.announced = true;
  if (object == kEndMarker) notices.ended = true;
}

}  // namespace

// A screen reader's view: a new text set as the system sets it, and whether
// the label told of it. The driver's own notice after it comes after any
// the label raised, so that none is waited for that never comes.
bool AnnouncesChanges(const TLabel& label) {
  HWND hwnd = NativeHandle(label.Peer());
  HWINEVENTHOOK hook =
      SetWinEventHook(EVENT_OBJECT_LIVEREGIONCHANGED, EVENT_OBJECT_LIVEREGIONCHANGED, nullptr,
                      OnLiveRegionChanged, GetCurrentProcessId(), 0, WINEVENT_OUTOFCONTEXT);
  if (hook == nullptr) return false;
  notices = {hwnd, false, false};
  const std::wstring before = WindowText(hwnd);
  SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"15"));
  NotifyWinEvent(EVENT_OBJECT_LIVEREGIONCHANGED, hwnd, kEndMarker, CHILDID_SELF);
  const bool ended = WaitUntil([] { return notices.ended; });
  UnhookWinEvent(hook);
  SendMessageW(hwnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(before.c_str()));
  return ended && notices.announced;
}

// Drawn so, and the one the window's dialog manager names.
bool ShownAsDefault(const TButton& button) {
  HWND hwnd = NativeHandle(button.Peer());
  const auto style = static_cast<DWORD>(GetWindowLongW(hwnd, GWL_STYLE));
  const auto named = static_cast<DWORD>(SendMessageW(GetParent(hwnd), DM_GETDEFID, 0, 0));
  return (style & BS_TYPEMASK) == BS_DEFPUSHBUTTON && HIWORD(named) == DC_HASDEFID &&
         static_cast<int>(LOWORD(named)) == GetDlgCtrlID(hwnd);
}

ShownFrame FrameOf(const TForm& form) {
  const auto style = static_cast<DWORD>(GetWindowLongW(NativeHandle(form.Peer()), GWL_STYLE));
  return {(style & WS_THICKFRAME) != 0, (style & WS_SYSMENU) != 0, (style & WS_MINIMIZEBOX) != 0,
          (style & WS_MAXIMIZEBOX) != 0};
}

namespace {

struct Pending {
  Answer answer = Answer::OkButton;
  ShownBox* seen = nullptr;
  std::function<void()> whileUp;
  int tries = 0;
  UINT_PTR timer = 0;
};
Pending pending;

HWND FindBox() {
  HWND found = nullptr;
  EnumThreadWindows(
      GetCurrentThreadId(),
      [](HWND hwnd, LPARAM result) {
        if (IsWindowVisible(hwnd) && ClassOf(hwnd) == L"#32770") {
          *reinterpret_cast<HWND*>(result) = hwnd;
          return FALSE;
        }
        return TRUE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

void Record(HWND box, ShownBox& seen) {
  seen.caption = TextOf(box);
  seen.text = Narrow(WindowText(GetDlgItem(box, 0xFFFF)));
  const LRESULT defaultId = SendMessageW(box, DM_GETDEFID, 0, 0);
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassOf(child) == L"Button") {
      seen.buttons.push_back(TextOf(child));
      if (HIWORD(defaultId) == DC_HASDEFID && GetDlgCtrlID(child) == LOWORD(defaultId))
        seen.defaultButton = seen.buttons.back();
    }
    if (ClassOf(child) == L"Static" && (GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON)
      seen.errorIcon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0)) ==
                       LoadIconW(nullptr, IDI_HAND);
  }
  HWND owner = GetWindow(box, GW_OWNER);
  seen.modal = owner != nullptr && !IsWindowEnabled(owner);
}

void AnswerBox(HWND box, Answer answer) {
  switch (answer) {
    case Answer::OkButton:
      PostMessageW(GetDlgItem(box, IDOK), BM_CLICK, 0, 0);
      break;
    case Answer::CancelButton:
      PostMessageW(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
      break;
    case Answer::ReturnKey:
      PostKey(GetFocus() != nullptr ? GetFocus() : box, VK_RETURN, false, false);
      break;
    case Answer::EscapeKey:
      PostKey(GetFocus() != nullptr ? GetFocus() : box, VK_ESCAPE, false, false);
      break;
    case Answer::CloseButton:
      PostMessageW(box, WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
  }
}

void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
  HWND box = FindBox();
  if (box == nullptr && ++pending.tries < 500) return;
  KillTimer(nullptr, pending.timer);
  pending.timer = 0;
  if (box == nullptr) return;
  Record(box, *pending.seen);
  if (pending.whileUp) pending.whileUp();
  AnswerBox(box, pending.answer);
}

}  // namespace

void OnNextMessageBox(Answer answer, ShownBox* seen, std::function<void()> whileUp) {
  pending = Pending{answer, seen, std::move(whileUp)};
  pending.timer = SetTimer(nullptr, 0, 10, OnTimer);
}

}  // namespace driver
