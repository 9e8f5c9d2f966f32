// The message box: the system's MessageBoxW, its buttons captioned as the
// request says whatever the system's language, its text broken inside a
// word where one word would make the box wider than the screen, and drawn
// as the request draws it.
#include <algorithm>
#include <vector>

#include "errors.h"
#include "win32.h"

namespace win32 {

namespace {

HHOOK boxHook = nullptr;
std::vector<std::wstring> okCaption, cancelCaption;  // at most one each
// The text the box draws, where it differs from the text it holds.
std::wstring boxShown;

// The box's text control, as the system's dialog template numbers it.
constexpr int kBoxTextId = 0xFFFF;
// How far a box the program widened stays from the edges of the work area,
// in layout units.
constexpr int kScreenMargin = 24;
// The system's box breaks lines at blanks only: a word longer than the
// screen is wide makes the box wider than the screen, its buttons off it.
// Such a box is narrowed to the work area, its text control told to break
// words as an edit control does; the text stays what it is.
void BreakWordsToFit(HWND box) {
  HWND text = GetDlgItem(box, kBoxTextId);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  if (text == nullptr ||
      !GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTONEAREST), &monitor))
    return;
  const RECT& area = monitor.rcWork;
  RECT frame{}, textFrame{};
  GetWindowRect(box, &frame);
  GetWindowRect(text, &textFrame);
  const int margin = ToPixels(kScreenMargin, DpiOf(box));
  const int widest = area.right - area.left - 2 * margin;
  const int boxWidth = frame.right - frame.left;
  const int textWidth = textFrame.right - textFrame.left;
  const int newTextWidth = widest - (boxWidth - textWidth);
  if (boxWidth <= widest || newTextWidth <= 0) return;

  const std::wstring shown = boxShown;
  RECT needed{0, 0, newTextWidth, 0};
  HDC dc = GetDC(text);
  if (dc == nullptr) return;
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0));
  const HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  DrawTextW(dc, shown.c_str(), static_cast<int>(shown.size()), &needed,
            DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX | DT_EXPANDTABS);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  ReleaseDC(text, dc);
  const int newTextHeight = needed.bottom - needed.top;

  SetWindowLongPtrW(text, GWL_STYLE, GetWindowLongPtrW(text, GWL_STYLE) | SS_EDITCONTROL);
  const int widen = newTextWidth - textWidth;  // negative: narrower
  const int lengthen = newTextHeight - (textFrame.bottom - textFrame.top);
  SetWindowPos(text, nullptr, 0, 0, newTextWidth, newTextHeight,
               SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  // The controls under the text (the buttons): below it again, and centred
  // as they were.
  for (HWND child = GetWindow(box, GW_CHILD); child != nullptr;
       child = GetWindow(child, GW_HWNDNEXT)) {
    RECT place{};
    GetWindowRect(child, &place);
    if (child == text || place.top < textFrame.bottom) continue;
    MapWindowPoints(nullptr, box, reinterpret_cast<POINT*>(&place), 2);
    SetWindowPos(child, nullptr, place.left + widen / 2, place.top + lengthen, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
  // Centred on the work area, as the system places its boxes.
  const int width = boxWidth + widen;
  const int height = frame.bottom - frame.top + lengthen;
  SetWindowPos(box, nullptr, area.left + (area.right - area.left - width) / 2,
               area.top + (area.bottom - area.top - height) / 2, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  RedrawWindow(box, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

// The text control's own procedure, kept while the box is up.
constexpr wchar_t kTextProcProperty[] = L"Project1BoxTextProc";

// Paints the text as the request draws it, in the style and the colours the
// control itself would paint its own text in; the control keeps its own
// text, which is what is copied and read.
void PaintShownText(HWND text) {
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(text, &paint);
  RECT r{};
  GetClientRect(text, &r);
  auto brush = reinterpret_cast<HBRUSH>(SendMessageW(GetParent(text), WM_CTLCOLORSTATIC,
                                                     reinterpret_cast<WPARAM>(dc),
                                                     reinterpret_cast<LPARAM>(text)));
  FillRect(dc, &r, brush != nullptr ? brush : GetSysColorBrush(COLOR_BTNFACE));
  SetBkMode(dc, TRANSPARENT);
  const auto font = reinterpret_cast<HGDIOBJ>(SendMessageW(text, WM_GETFONT, 0, 0));
  const HGDIOBJ oldFont = font != nullptr ? SelectObject(dc, font) : nullptr;
  const auto style = static_cast<DWORD>(GetWindowLongW(text, GWL_STYLE));
  UINT flags = DT_WORDBREAK | DT_EXPANDTABS;
  if (style & SS_NOPREFIX) flags |= DT_NOPREFIX;
  if (style & SS_EDITCONTROL) flags |= DT_EDITCONTROL;
  if ((style & SS_TYPEMASK) == SS_CENTER) flags |= DT_CENTER;
  if ((style & SS_TYPEMASK) == SS_RIGHT) flags |= DT_RIGHT;
  DrawTextW(dc, boxShown.c_str(), static_cast<int>(boxShown.size()), &r, flags);
  if (oldFont != nullptr) SelectObject(dc, oldFont);
  EndPaint(text, &paint);
}

// The system calls this; no error may leave it.
LRESULT CALLBACK TextProc(HWND text, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(text, kTextProcProperty));
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropW(text, kTextProcProperty);
  }
  if (message == WM_PAINT) {
    bool painted = false;
    RunGuarded(Setup(), [&] {
      PaintShownText(text);
      painted = true;
    });
    if (painted) return 0;
  }
  return CallWindowProcW(original, text, message, wParam, lParam);
}

// The box's text control draws the request's text where the two differ;
// should the system refuse, it draws its own.
void DrawShownText(HWND box) {
  HWND text = GetDlgItem(box, kBoxTextId);
  if (text == nullptr || boxShown == WindowText(text) ||
      !SetPropW(text, kTextProcProperty,
                reinterpret_cast<HANDLE>(GetWindowLongPtrW(text, GWLP_WNDPROC))))
    return;
  SetWindowLongPtrW(text, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(TextProc));
  InvalidateRect(text, nullptr, TRUE);
}

// The box's own procedure, kept while the box is up.
constexpr wchar_t kBoxProcProperty[] = L"Project1BoxProc";

// The box, followed once the system has laid it out (WM_INITDIALOG).
LRESULT CALLBACK BoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
  const auto original = reinterpret_cast<WNDPROC>(GetPropW(box, kBoxProcProperty));
  if (message == WM_NCDESTROY) {
    SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(original));
    RemovePropW(box, kBoxProcProperty);
  }
  const LRESULT result = CallWindowProcW(original, box, message, wParam, lParam);
  if (message == WM_INITDIALOG)
    RunGuarded(Setup(), [&] {
      BreakWordsToFit(box);
      DrawShownText(box);
    });
  return result;
}

bool IsBox(HWND window) {
  wchar_t className[16] = {};
  GetClassNameW(window, className, 16);
  return lstrcmpW(className, L"#32770") == 0;
}

LRESULT CALLBACK PrepareBox(int code, WPARAM wParam, LPARAM lParam) {
  auto window = reinterpret_cast<HWND>(wParam);
  // As the box is made: the system lays it out later.
  if (code == HCBT_CREATEWND && IsBox(window) && GetPropW(window, kBoxProcProperty) == nullptr &&
      SetPropW(window, kBoxProcProperty,
               reinterpret_cast<HANDLE>(GetWindowLongPtrW(window, GWLP_WNDPROC))))
    SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(BoxProc));
  if (code == HCBT_ACTIVATE && IsBox(window)) {
    RunGuarded(Setup(), [&] {
      if (HWND ok = GetDlgItem(window, IDOK); ok && !okCaption.empty())
        SetWindowTextW(ok, okCaption.front().c_str());
      if (HWND cancel = GetDlgItem(window, IDCANCEL); cancel && !cancelCaption.empty())
        SetWindowTextW(cancel, cancelCaption.front().c_str());
    });
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
  }
  return CallNextHookEx(nullptr, code, wParam, lParam);
}

std::size_t IndexOf(const TBoxRequest& box, TBoxButtonRole role) {
  for (std::size_t i = 0; i < box.Buttons.size(); ++i)
    if (box.Buttons[i].Role == role) return i;
  return box.EscapeButton;
}

}  // namespace

std::size_t ShowMessageBox(const TBoxRequest& box) {
  // The system's boxes have OK alone, or OK and Cancel with Esc answering
  // Cancel.
  const bool withCancel = box.Buttons.size() == 2 && box.Buttons[1].Role == TBoxButtonRole::Cancel;
  if (box.Buttons.empty() || box.Buttons[0].Role != TBoxButtonRole::Ok ||
      (box.Buttons.size() == 2 && !withCancel) || box.Buttons.size() > 2)
    throw Exception("The system's message box has no such buttons");
  UINT flags = withCancel ? MB_OKCANCEL : MB_OK;
  if (box.Icon == TBoxIcon::Error) flags |= MB_ICONERROR;
  if (box.DefaultButton == 1) flags |= MB_DEFBUTTON2;
  // The box is modal to the program's windows: owned by the active one, or
  // to every window of the program where none is active.
  HWND owner = GetActiveWindow();
  if (owner == nullptr) flags |= MB_TASKMODAL;
  // The system's box holds no NUL: it holds its picture. It breaks lines at
  // its own width, with tab stops every eight characters, as the request's.
  std::wstring text = Widen(box.Text);
  std::replace(text.begin(), text.end(), L'\0', L'\u2400');
  boxShown = Widen(box.Shown);
  okCaption = {Widen(box.Buttons[0].Caption)};
  cancelCaption.clear();
  if (withCancel) cancelCaption = {Widen(box.Buttons[1].Caption)};
  // Should the hook not be set, the buttons keep the system's captions and a
  // long word its one line; the box answers all the same.
  boxHook = SetWindowsHookExW(WH_CBT, PrepareBox, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, text.c_str(), Widen(box.Caption).c_str(), flags);
  if (boxHook != nullptr) {
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
  }
  if (answer == IDOK) return IndexOf(box, TBoxButtonRole::Ok);
  if (answer == IDCANCEL) return IndexOf(box, TBoxButtonRole::Cancel);
  return box.EscapeButton;
}

}  // namespace win32
