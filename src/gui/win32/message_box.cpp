// The message box: the system's MessageBoxW, its buttons captioned as the
// request says whatever the system's language.
#include <vector>

#include "errors.h"
#include "win32.h"

namespace win32 {

namespace {

HHOOK boxHook = nullptr;
std::vector<std::wstring> okCaption, cancelCaption;  // at most one each

LRESULT CALLBACK NameBoxButtons(int code, WPARAM wParam, LPARAM lParam) {
  if (code == HCBT_ACTIVATE) {
    auto box = reinterpret_cast<HWND>(wParam);
    wchar_t className[16] = {};
    GetClassNameW(box, className, 16);
    if (lstrcmpW(className, L"#32770") == 0) {
      if (HWND ok = GetDlgItem(box, IDOK); ok && !okCaption.empty())
        SetWindowTextW(ok, okCaption.front().c_str());
      if (HWND cancel = GetDlgItem(box, IDCANCEL); cancel && !cancelCaption.empty())
        SetWindowTextW(cancel, cancelCaption.front().c_str());
      UnhookWindowsHookEx(boxHook);
      boxHook = nullptr;
    }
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
  okCaption = {Widen(box.Buttons[0].Caption)};
  cancelCaption.clear();
  if (withCancel) cancelCaption = {Widen(box.Buttons[1].Caption)};
  // Should the hook not be set, the buttons keep the system's captions; the
  // box answers all the same.
  boxHook = SetWindowsHookExW(WH_CBT, NameBoxButtons, nullptr, GetCurrentThreadId());
  const int answer = MessageBoxW(owner, Widen(box.Text).c_str(), Widen(box.Caption).c_str(), flags);
  if (boxHook != nullptr) {
    UnhookWindowsHookEx(boxHook);
    boxHook = nullptr;
  }
  if (answer == IDOK) return IndexOf(box, TBoxButtonRole::Ok);
  if (answer == IDCANCEL) return IndexOf(box, TBoxButtonRole::Cancel);
  return box.EscapeButton;
}

}  // namespace win32
